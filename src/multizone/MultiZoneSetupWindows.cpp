// The setup windows of a multi-zone project.
#include "multizone/CQRV66Doc.h"

CView* CQRV66Doc::OpenBaseSetup() { return nullptr; }
CView* CQRV66Doc::OpenZoneSetup() { return nullptr; }
CView* CQRV66Doc::OpenJyPadSetup() { return nullptr; }
CView* CQRV66Doc::OpenDLVPSetup() { return nullptr; }
CView* CQRV66Doc::OpenVEXA3Setup() { return nullptr; }
