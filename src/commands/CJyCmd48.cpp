/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd48.h"

IMPLEMENT_SERIAL(CJyCmd48, CJyCommand, 1)
