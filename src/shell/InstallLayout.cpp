#include "shell/InstallLayout.h"

#include "model/Galleries.h"
#include "platform/settings/Profile.h"
#include "shell/ShellGlobals.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

const std::vector<std::string>& RequiredFolders()
{
    static const std::vector<std::string> folders = {
        "Firmware", "Projects", "Library", "Icon Templates", "Icon Templates/JyPad",
        "Icon Templates/DLVP", "Icon Templates/VEXA31", "Source Templates",
    };
    return folders;
}

std::string LibraryFileName(int irDatabase) { return irDatabase == 1 ? "Jy Library 313.lib" : "Jy Library.lib"; }
std::string LibraryBackupName(int irDatabase) { return irDatabase == 1 ? "Jy Library 313.bak" : "Jy Library.bak"; }

namespace {
fs::path OwnProgram()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

std::string InstalledResourcesDirOf(const fs::path& exe)
{
    if (exe.empty()) return {};
    std::error_code ec;
    const fs::path dir = exe.parent_path().parent_path() / "share" / "jytools";
    return fs::is_regular_file(dir / kKeyImageLibrary, ec) ? dir.string() : std::string();
}

// Only a program inside the build folder it was built in is that build's:
// an installed, packaged or moved copy never reads the tree it came from.
bool InItsBuildTree(const fs::path& exe)
{
#if defined(JY_BUILD_DIR) && defined(JY_SOURCE_DIR)
    std::string build = fs::path(JY_BUILD_DIR).lexically_normal().string();
    if (build.empty() || build.back() != '/') build += '/';
    return exe.lexically_normal().string().compare(0, build.size(), build) == 0;
#else
    (void)exe;
    return false;
#endif
}
} // namespace

std::string InstalledResourcesDir() { return InstalledResourcesDirOf(OwnProgram()); }

std::string ResourcesDirFor(const std::string& program, const std::string& env)
{
    const std::string installed = InstalledResourcesDirOf(program);
    if (!installed.empty()) return installed;
    if (!env.empty()) return env;
#ifdef JY_SOURCE_DIR
    if (!program.empty() && InItsBuildTree(program)) return std::string(JY_SOURCE_DIR) + "/resources";
#endif
    return {};
}

std::string ResourcesDir()
{
    const char* env = std::getenv("JY_RESOURCES_DIR");
    return ResourcesDirFor(OwnProgram().string(), env ? env : "");
}

namespace {
// The build's gallery when it has one, else an empty gallery, so that the
// program starts; the user's own file is never replaced.
void PlaceGallery(const std::string& from, const std::string& to)
{
    std::error_code ec;
    if (fs::exists(to, ec)) return;
    if (fs::is_regular_file(from, ec) && fs::copy_file(from, to, fs::copy_options::skip_existing, ec)) return;
    try {
        CButtonGallery().SaveToFile(to);
    } catch (...) {
        // The start-up check reports the missing file.
    }
}
} // namespace

bool LayOutInstallation(const std::string& root, const std::string& resourcesDir, int irDatabase,
                        const std::function<bool(const std::string&)>& createLibrary)
{
    std::vector<std::string> folders = RequiredFolders();
    folders.insert(folders.end(),
                   {"Themes", "Library/Library Merge", "PV20/Themes", "PV20/Templates/Tab", "PV20/Templates/Source"});
    if (!Paths::MakeDirs(root)) return false;
    for (const auto& f : folders)
        if (!Paths::MakeDirs(Paths::Join(root, f))) return false;
    // Without an asset folder nothing is copied from anywhere (never from the working folder).
    const auto asset = [&](const char* name) { return resourcesDir.empty() ? std::string() : Paths::Join(resourcesDir, name); };
    PlaceGallery(asset(kKeyImageLibrary), Paths::Join(root, kKeypadGalleryFile));
    PlaceGallery(asset("Original.thm"), Paths::Join(root, kPanelGalleryFile));
    const std::string libDir = Paths::Join(root, "Library");
    // Only a folder that has never held a library gets them, both databases'
    // at once and empty, so that either answer to the database question finds
    // its library at every later start. A library or backup there means the
    // installation was laid out: a missing library is then lost, and the
    // start-up check says so instead of opening an empty one.
    bool anyLibrary = false;
    for (int db : {1, 2})
        for (const std::string& name : {LibraryFileName(db), LibraryBackupName(db)}) {
            std::error_code ec;
            if (fs::symlink_status(fs::path(Paths::Join(libDir, name)), ec).type() != fs::file_type::not_found)
                anyLibrary = true;
        }
    if (!anyLibrary && createLibrary)
        for (int db : {irDatabase == 1 ? 1 : 2, irDatabase == 1 ? 2 : 1}) createLibrary(Paths::Join(libDir, LibraryFileName(db)));
    PlaceDefaultTemplates(root, resourcesDir);
    return true;
}

const std::vector<std::string>& DefaultTemplateFolders()
{
    static const std::vector<std::string> folders = {"Icon Templates/JyPad", "Icon Templates/DLVP",
                                                     "Icon Templates/VEXA31", "PV20/Templates/Source"};
    return folders;
}

void PlaceDefaultTemplates(const std::string& root, const std::string& resourcesDir)
{
    if (resourcesDir.empty()) return;
    for (const std::string& folder : DefaultTemplateFolders()) {
        const fs::path from = fs::path(resourcesDir) / folder;
        const fs::path to = fs::path(root) / folder;
        std::error_code ec;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code e2;
            if (!it->is_regular_file(e2) || it->path().extension() != ".tem") continue;
            const fs::path target = to / it->path().filename();
            // Anything of that name, even a folder or a broken link, is the user's.
            if (fs::symlink_status(target, e2).type() != fs::file_type::not_found) continue;
            if (!fs::is_directory(to, e2) && !fs::create_directories(to, e2)) break;
            // A template that cannot be placed only leaves its choice out.
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, e2);
        }
    }
}

void DeriveFolders(const std::string& root, int irDatabase)
{
    g_strRootDir = root;
    g_strProjectsDir = root + "/Projects";
    g_strFirmwareDir = root + "/Firmware/";
    g_strLibraryDir = root + "/Library/";
    g_strLibraryFile = LibraryFileName(irDatabase);
    g_strLibraryBackup = LibraryBackupName(irDatabase);
    g_strPV20TabTemplateDir = root + "/PV20/Templates/Tab/";
    g_strPV20SourceTemplateDir = root + "/PV20/Templates/Source/";
    g_strJyPSourceDir = g_strQRV66SourceDir = g_strQRV88SourceDir = g_strQRV64SourceDir = root + "/Source Templates/";
    g_strJyPadIconDir = root + "/Icon Templates/JyPad/";
    g_strDLVPIconDir = root + "/Icon Templates/DLVP/";
    g_strVEXA31IconDir = root + "/Icon Templates/VEXA31/";
}
