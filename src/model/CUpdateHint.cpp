/*
 * Gives CUpdateHint the runtime class that HintFlags tests before its cast.
 */
#include "model/CUpdateHint.h"

IMPLEMENT_DYNAMIC(CUpdateHint, CObject)
