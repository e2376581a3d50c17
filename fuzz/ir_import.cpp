// fuzz-seconds: 20
// One import of IR code files from outside, a LIRC remote definition or a
// code list as the first byte says: whatever the file, the plan keeps within
// the bounds of one import, its refusals within those kept, and every model
// and command name is unique and at most 30 characters.
#include "library/IrFileTransfer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const IrFileKind kind = data[0] & 1 ? IrFileKind::codeList : IrFileKind::lircRemote;
    // The home folder is the run's own (PrivateHome).
    const char* home = std::getenv("HOME");
    const std::string path = std::string(home ? home : "/tmp") + (kind == IrFileKind::codeList ? "/in.csv" : "/lircd.conf");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                 std::streamsize(size - 1));
    IrImportPlan plan = PlanIrImport(kind, {path});
    if (plan.Commands() > kMaxIrImportCommands || plan.bytes > kMaxIrImportBytes) __builtin_trap();
    if (plan.refused.size() > kMaxIrImportRefusals || plan.warnings.size() > kMaxIrImportRefusals) __builtin_trap();
    if (plan.full != !plan.leftOut.empty()) __builtin_trap();   // a bound reached says what it left out
    NameIrImportModels(plan, data[0] & 2 ? "*" : "M");
    std::set<std::string> models;
    for (const IrImportModel& m : plan.models) {
        if (m.name.empty() || m.name.size() > 30 || !models.insert(m.name).second) __builtin_trap();
        std::set<std::string> names;
        for (const auto& [name, bytes] : m.commands)
            if (name.empty() || name.size() > 30 || !names.insert(name).second || bytes.empty()) __builtin_trap();
    }
    (void)IrImportSummary(plan);
    return 0;
}
