/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd57.h"

IMPLEMENT_SERIAL(CJyCmd57, CJyCommand, 1)
