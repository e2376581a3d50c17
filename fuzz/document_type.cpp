// fuzz-seconds: 10
// The type string at the start of a project file, read before any document
// is chosen: any bytes give a bounded type or an error, never more.
#include "shell/ProjectFileRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder of this run's own (mode 0700), not a name others could take first.
    static const std::string folder = [] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/jy-fuzz-type-XXXXXX";
        if (!::mkdtemp(templ.data())) std::abort();
        return templ;
    }();
    static const std::string path = folder + "/type.jtp";
    static const struct Cleanup {
        ~Cleanup()
        {
            std::remove(path.c_str());
            ::rmdir(folder.c_str());
        }
    } cleanup;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string type, error;
    if (ReadDocumentType(path, type, error) && type.size() > kMaxDocumentTypeLength) std::abort();
    return 0;
}
