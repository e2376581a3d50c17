/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd4A.h"

IMPLEMENT_SERIAL(CJyCmd4A, CJyCommand, 1)
