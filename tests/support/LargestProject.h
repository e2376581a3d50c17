#pragma once
// The largest QRV-66 project: four linked units, every zone with a full
// Jy-Pad whose keys hold commands under every source and tier, the busiest
// key of every source bank with 64 commands (an image of about 52 KB).
#include "multizone/CQRV66Doc.h"

#include <memory>

class TempProfile;
class FakeServices;

// Creates the project as a user would (new QRV-66 project in the profile's
// folder) and fills it; aborts when that fails, as only benchmarks use it.
std::unique_ptr<CQRV66Doc> MakeLargestQrv66Project(TempProfile& profile, FakeServices& services);
