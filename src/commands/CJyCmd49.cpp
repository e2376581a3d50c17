/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd49.h"

IMPLEMENT_SERIAL(CJyCmd49, CJyCommand, 1)
