/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd56.h"

IMPLEMENT_SERIAL(CJyCmd56, CJyCommand, 1)
