/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd59.h"

IMPLEMENT_SERIAL(CJyCmd59, CJyCommand, 1)
