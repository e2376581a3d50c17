#include "platform/settings/Profile.h"

#include "platform/archive/CMemFile.h"
#include "platform/text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <memory>

namespace {
std::string& PathOverride()
{
    static std::string p;
    return p;
}

// The profile in use: the INI file, or, when its path names something that
// is not a file (a FIFO would hold the start for ever, a device would be
// read without end), values kept in memory for this run only; the path is
// then never opened nor replaced.
class ProfileStore {
public:
    explicit ProfileStore(const std::string& path)
    {
        const std::string notAFile = "The settings file '" + path +
                                     "' is not a file. Jy Tools starts with its default settings and does not save "
                                     "settings changed in this session.";
        if (!IsRegularOrMissing(path)) {
            m_problem = notAFile;
            return;
        }
        // The profile may hold the library password: only the user reads it.
        // The save keeps the mode of the file it replaces. What is opened is
        // checked again, so that a pipe or device put there meanwhile is
        // never handed to the settings reader either.
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
        bool regular = true;
        if (fd >= 0) {
            struct stat st {};
            regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            if (regular) ::fchmod(fd, 0600);
            ::close(fd);
        } else {
            regular = errno != ENXIO && errno != EISDIR;   // a FIFO without a reader, a folder
        }
        if (!regular) {
            m_problem = notAFile;
            return;
        }
        m_file = std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat);
    }

    ~ProfileStore() { Flush(); }

    QVariant Value(const QString& key) const
    {
        if (auto it = m_held.find(key); it != m_held.end()) return it->second;
        if (m_file) return m_file->value(key);
        auto it = m_memory.find(key);
        return it == m_memory.end() ? QVariant() : it->second;
    }
    bool SetValue(const QString& key, const QVariant& v)
    {
        if (!m_file) {
            m_memory[key] = v;
            return true;
        }
        if (m_holding) {
            m_held[key] = v;
            return true;
        }
        m_held.erase(key);
        m_file->setValue(key, v);
        return m_file->status() == QSettings::NoError;
    }
    void Remove(const QString& key)
    {
        if (m_file) {
            Flush();
            return m_file->remove(key);
        }
        const QString below = key + '/';
        for (auto it = m_memory.begin(); it != m_memory.end();)
            it = it->first == key || it->first.startsWith(below) ? m_memory.erase(it) : std::next(it);
    }
    bool Contains(const QString& key) const
    {
        if (m_held.count(key)) return true;
        return m_file ? m_file->contains(key) : m_memory.count(key) != 0;
    }
    void Sync()
    {
        ApplyHeld();
        if (m_file) m_file->sync();
    }
    void Hold() { m_holding = true; }
    // The held values go to the file, in one write.
    void Flush()
    {
        if (ApplyHeld()) m_file->sync();
    }
    const std::string& Problem() const { return m_problem; }

private:
    // Ends the hold and hands what was held to the settings object; true
    // when there was something for the file.
    bool ApplyHeld()
    {
        m_holding = false;
        if (m_held.empty() || !m_file) return false;
        for (const auto& [key, value] : m_held) m_file->setValue(key, value);
        m_held.clear();
        return true;
    }

    std::unique_ptr<QSettings> m_file;
    std::map<QString, QVariant> m_memory;
    // Values written while held: read back from here until the next flush.
    std::map<QString, QVariant> m_held;
    bool m_holding = false;
    std::string m_problem;
};

std::unique_ptr<ProfileStore>& Store()
{
    static std::unique_ptr<ProfileStore> s;
    return s;
}

ProfileStore& Settings()
{
    auto& s = Store();
    if (!s) s = std::make_unique<ProfileStore>(Profile::FilePath());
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
    if (Store()) Store()->Sync();
    Store().reset();
    PathOverride() = path;
}

void Sync()
{
    if (Store()) Store()->Sync();
}

void HoldWritesUntilIdle() { Settings().Hold(); }

void Flush()
{
    if (Store()) Store()->Flush();
}

std::string Problem() { return Settings().Problem(); }
} // namespace Profile

int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    QVariant v = Settings().Value(Key(section, entry));
    if (!v.isValid()) return defaultValue;
    bool ok = false;
    int n = v.toInt(&ok);
    return ok ? n : defaultValue;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return Settings().SetValue(Key(section, entry), value);
}

std::string GetProfileString(const std::string& section, const std::string& entry, const std::string& defaultValue)
{
    QVariant v = Settings().Value(Key(section, entry));
    if (!v.isValid()) return defaultValue;
    return FromQString(v.toString());
}

bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    return Settings().SetValue(Key(section, entry), ToQString(value));
}

std::optional<Bytes> GetProfileBinary(const std::string& section, const std::string& entry)
{
    QVariant v = Settings().Value(Key(section, entry));
    if (!v.isValid()) return std::nullopt;
    QByteArray b = v.toByteArray();
    return Bytes(b.begin(), b.end());
}

bool WriteProfileBinary(const std::string& section, const std::string& entry, const Bytes& value)
{
    return Settings().SetValue(
        Key(section, entry),
        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

void DeleteProfileValue(const std::string& section, const std::string& entry)
{
    Settings().Remove(Key(section, entry));
}

bool ProfileValueExists(const std::string& section, const std::string& entry)
{
    return Settings().Contains(Key(section, entry));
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
