#include "platform/settings/Profile.h"

#include "platform/text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {
std::string& PathOverride()
{
    static std::string p;
    return p;
}

std::unique_ptr<QSettings>& Store()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

QSettings& Settings()
{
    auto& s = Store();
    if (!s) {
        // The profile may hold the library password: only the user reads it.
        // The save keeps the mode of the file it replaces.
        const std::string path = Profile::FilePath();
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
        s = std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat);
    }
    return *s;
}

// "Settings\SerialData" + "Baud" -> "Settings/SerialData/Baud"; root values
// live in the INI's general section.
QString Key(const std::string& section, const std::string& entry)
{
    QString sec = ToQString(section).replace('\\', '/');
    QString ent = ToQString(entry);
    ent.replace('/', QStringLiteral("%2F"));
    ent.replace('\\', QStringLiteral("%5C"));
    return sec.isEmpty() ? ent : sec + '/' + ent;
}
} // namespace

namespace Profile {
std::string FilePath()
{
    if (!PathOverride().empty()) return PathOverride();
    return Paths::Join(Paths::Join(Paths::ConfigHome(), "Corvalen"), "Jy Tools.ini");
}

void SetFilePath(const std::string& path)
{
    if (Store()) Store()->sync();
    Store().reset();
    PathOverride() = path;
}

void Sync()
{
    if (Store()) Store()->sync();
}
} // namespace Profile

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    QVariant v = Settings().value(Key(section, entry));
    if (!v.isValid()) return defaultValue;
    bool ok = false;
    int n = v.toInt(&ok);
    return ok ? n : defaultValue;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    Settings().setValue(Key(section, entry), value);
    return Settings().status() == QSettings::NoError;
}

std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue)
{
    QVariant v = Settings().value(Key(section, entry));
    if (!v.isValid()) return defaultValue;
    return FromQString(v.toString());
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    Settings().setValue(Key(section, entry), ToQString(value));
    return Settings().status() == QSettings::NoError;
}

std::optional<Bytes> GetProfileBinary(const std::string& section, const std::string& entry)
{
    QVariant v = Settings().value(Key(section, entry));
    if (!v.isValid()) return std::nullopt;
    QByteArray b = v.toByteArray();
    return Bytes(b.begin(), b.end());
}

bool WriteProfileBinary(const std::string& section, const std::string& entry, const Bytes& value)
{
    Settings().setValue(Key(section, entry),
                        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
    return Settings().status() == QSettings::NoError;
}

void DeleteProfileValue(const std::string& section, const std::string& entry)
{
    Settings().remove(Key(section, entry));
}

bool ProfileValueExists(const std::string& section, const std::string& entry)
{
    return Settings().contains(Key(section, entry));
}

namespace Paths {
std::string ConfigHome()
{
    const char* x = std::getenv("XDG_CONFIG_HOME");
    if (x && *x) return x;
    const char* h = std::getenv("HOME");
    return Join(h ? h : ".", ".config");
}

std::string DefaultDataRoot()
{
    const char* x = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (x && *x) {
        base = x;
    } else {
        const char* h = std::getenv("HOME");
        base = Join(Join(h ? h : ".", ".local"), "share");
    }
    return Join(base, "Jy Tools");
}

bool FileExists(const std::string& path)
{
    QFileInfo fi(QString::fromStdString(path));
    return fi.exists() && !fi.isDir();
}

bool DirExists(const std::string& path)
{
    QFileInfo fi(QString::fromStdString(path));
    return fi.exists() && fi.isDir();
}

bool MakeDirs(const std::string& path) { return QDir().mkpath(QString::fromStdString(path)); }

std::string Join(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
} // namespace Paths
