/*
 * Gives the class its run-time entry, from which Clone creates an object.
 */
#include "commands/CJyCmd52.h"

IMPLEMENT_SERIAL(CJyCmd52, CJyCommand, 1)
