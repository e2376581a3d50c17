/*
 * Gives the record tests' command class its serialization support, schema 1.
 */
#include "RecTestCmd.h"

IMPLEMENT_SERIAL(CRecTestCmd, CJyCommand, 1)
