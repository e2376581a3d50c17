#include "platform/settings/Profile.h"

#include "platform/archive/CMemFile.h"
#include "platform/concurrency/BackgroundWriter.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace {
// A settings file's leftovers of a killed run, taken away before the
// settings library looks: a lock left behind would hold every write for the
// library's stale time; a temporary copy of a killed write ("Jy
// Tools.ini.XXXXXX", a full copy of the settings) stays for good. Only
// regular files of this user, never links; a copy only after a moment, so
// that another start's live write is never taken.
constexpr time_t kLeftoverAge = 2;
// A writer locks (flock) its lock file right after making it; an empty one
// nobody holds is asked again once that moment is surely over.
constexpr useconds_t kLockMomentUs = 50000;

bool OwnRegularFile(const std::string& path, struct stat& st)
{
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool Settled(const struct stat& st) { return ::time(nullptr) - st.st_mtime >= kLeftoverAge; }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The settings library's writer holds its lock file's advisory lock for as
// long as it writes, so the lock's own holder is asked, not what the file
// says (which a kill may have left empty or cut short, and which is never
// read): a lock no one holds is removed at once, while we hold it.
void RemoveLockOfNoOne(const std::string& lock, const struct stat& st)
{
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    // What was opened, not what lstat saw: a file swapped in between is no lock of ours.
    struct stat opened {};
    bool free = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && SameFile(opened, st) &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free && opened.st_size == 0 && !Settled(opened)) {
        // Just made: perhaps by a writer between its making and its locking.
        ::flock(fd, LOCK_UN);
        ::usleep(kLockMomentUs);
        free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    struct stat now {};
    if (free && ::lstat(lock.c_str(), &now) == 0 && SameFile(now, opened)) ::unlink(lock.c_str());
    ::close(fd);
}

bool IsSettingsTemporary(const std::string& file, const std::string& candidate)
{
    if (candidate.size() != file.size() + 7 || candidate.compare(0, file.size(), file) != 0 || candidate[file.size()] != '.')
        return false;
    // Six random letters and digits; a word of small letters is a user's
    // copy ("Jy Tools.ini.backup"), which a random name rarely is.
    bool random = false;
    for (size_t i = file.size() + 1; i < candidate.size(); ++i) {
        const char c = candidate[i];
        const bool small = c >= 'a' && c <= 'z';
        if (!(small || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        random = random || !small;
    }
    return random;
}

void RemoveSettingsLeftovers(const std::string& path)
{
    struct stat st {};
    const std::string lock = path + ".lock";
    if (OwnRegularFile(lock, st)) RemoveLockOfNoOne(lock, st);
    const QFileInfo info(QString::fromStdString(path));
    const std::string folder = info.absolutePath().toStdString(), file = info.fileName().toStdString();
    const QStringList names = QDir(info.absolutePath()).entryList({info.fileName() + ".*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names) {
        const std::string name = n.toStdString(), at = folder + "/" + name;
        if (IsSettingsTemporary(file, name) && OwnRegularFile(at, st) && Settled(st)) ::unlink(at.c_str());
    }
}

std::string& PathOverride()
{
    static std::string p;
    return p;
}

// The profile in use: the INI file, or, when its path names something that
// is not a file (a FIFO would hold the start for ever, a device would be
// read without end), values kept in memory for this run only; the path is
// then never opened nor replaced.
//
// The values live in memory, read once from the file; what is written goes
// to the file on a writer thread of its own, from a copy of the changes:
// the user-interface thread never waits for the disk (the settings library
// syncs, renames and opens a lock file on each write). Changes reach the
// writer in the order they were made, and it applies them in that order.
class ProfileStore {
public:
    explicit ProfileStore(const std::string& path) : m_path(QString::fromStdString(path))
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
        QDir().mkpath(QFileInfo(m_path).absolutePath());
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
        m_onDisk = true;
        RemoveSettingsLeftovers(path);
        // The writer's settings object is made on its thread, now: at the
        // end of the process the settings library can still sync an object
        // it made, but no longer make one.
        m_writer.Post([this] {
            m_file = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
            for (const QString& key : m_file->allKeys()) m_values[key] = m_file->value(key);
        });
        m_writer.Wait();
    }

    // Everything written reaches the file before the store goes.
    ~ProfileStore()
    {
        Sync();
        m_writer.Post([this] { m_file.reset(); });
        m_writer.Wait();
    }

    QVariant Value(const QString& key) const
    {
        auto it = m_values.find(key);
        return it == m_values.end() ? QVariant() : it->second;
    }
    bool SetValue(const QString& key, const QVariant& v)
    {
        m_values[key] = v;
        Queue({Change::set, key, v});
        return !m_writeFailed;
    }
    // The value and every value below it, as the settings library removes.
    void Remove(const QString& key)
    {
        const QString below = key + '/';
        for (auto it = m_values.lower_bound(key); it != m_values.end();) {
            if (it->first == key || it->first.startsWith(below)) it = m_values.erase(it);
            else if (!it->first.startsWith(key)) break;
            else ++it;
        }
        Queue({Change::remove, key, {}});
    }
    bool Contains(const QString& key) const { return m_values.count(key) != 0; }
    // Hands over what waits and returns once the file holds it.
    void Sync()
    {
        Flush();
        m_writer.Wait();
    }
    void Hold() { m_holding = true; }
    void AwaitWriter() { m_writer.Wait(); }
    // Ends the hold and hands what waits to the writer.
    void Flush()
    {
        m_holding = false;
        HandOver();
    }
    const std::string& Problem() const { return m_problem; }

private:
    struct Change {
        enum Kind { set, remove } kind;
        QString key;
        QVariant value;
    };

    void Queue(Change c)
    {
        if (!m_onDisk) return;
        m_outbox.push_back(std::move(c));
        if (!m_holding) HandOver();
    }

    void HandOver()
    {
        if (m_outbox.empty()) return;
        m_writer.Post([this, changes = std::move(m_outbox)]() mutable { Write(std::move(changes)); });
        m_outbox.clear();
    }

    // On the writer's thread. Changes handed over while it writes are
    // written with the last of them, in one sync.
    void Write(std::vector<Change> changes)
    {
        for (Change& c : changes) m_unwritten.push_back(std::move(c));
        if (m_writer.MoreQueued() || !m_file) return;
        for (const Change& c : m_unwritten) {
            if (c.kind == Change::set) m_file->setValue(c.key, c.value);
            else m_file->remove(c.key);
        }
        m_file->sync();
        // This thread runs no event loop: the update the settings object
        // asks of it is done already.
        QCoreApplication::removePostedEvents(m_file.get(), QEvent::UpdateRequest);
        // A failed write keeps its changes for the next one.
        m_writeFailed = m_file->status() != QSettings::NoError;
        if (!m_writeFailed) m_unwritten.clear();
    }

    const QString m_path;
    bool m_onDisk = false;
    std::string m_problem;
    // Every value of this run, as last written (read back from here).
    std::map<QString, QVariant> m_values;
    // Changes not yet handed to the writer: while held, until the next flush.
    std::vector<Change> m_outbox;
    bool m_holding = false;
    // The writer's own: its settings object, and changes handed over and
    // not yet in the file.
    std::unique_ptr<QSettings> m_file;
    std::vector<Change> m_unwritten;
    std::atomic<bool> m_writeFailed{false};
    // Last, so that its thread ends before the rest goes.
    BackgroundWriter m_writer;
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
    QString key = sec.isEmpty() ? ent : sec + '/' + ent;
    // As the settings library keys it: no empty step, no slash at either end.
    while (key.contains(QStringLiteral("//"))) key.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (key.startsWith('/')) key.remove(0, 1);
    while (key.endsWith('/')) key.chop(1);
    return key;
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

void AwaitWriter()
{
    if (Store()) Store()->AwaitWriter();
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
