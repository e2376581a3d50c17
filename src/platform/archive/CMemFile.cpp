#include "platform/archive/CMemFile.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

void CMemFile::Write(const void* p, size_t n)
{
    if (n == 0) return;
    size_t end = m_pos + n;
    if (m_pos == m_data.size() && end <= m_data.capacity()) {
        // Appending within the reserve, the common case of every store: no
        // zero fill before the copy.
        const auto* b = static_cast<const uint8_t*>(p);
        m_data.insert(m_data.end(), b, b + n);
        m_pos = end;
        return;
    }
    if (end > m_data.size()) {
        if (end > m_data.capacity()) {
            size_t cap = m_data.capacity();
            while (cap < end) cap += m_grow > cap ? m_grow : cap;  // linear steps, then doubling
            m_data.reserve(cap);
        }
        m_data.resize(end);
    }
    std::memcpy(m_data.data() + m_pos, p, n);
    m_pos = end;
}

size_t CMemFile::Read(void* p, size_t n)
{
    size_t k = n < Remaining() ? n : Remaining();
    if (k) std::memcpy(p, m_data.data() + m_pos, k);
    m_pos += k;
    return k;
}

void CMemFile::SetLength(size_t n)
{
    m_data.resize(n);
    if (m_pos > n) m_pos = n;
}

Bytes CMemFile::Detach()
{
    Bytes out;
    out.swap(m_data);
    m_pos = 0;
    return out;
}

Bytes ReadWholeFile(const std::string& path, size_t maxBytes)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        auto cause = f.exists() ? CFileException::accessDenied : CFileException::fileNotFound;
        throw CFileException(cause, path, "Cannot open " + path + ": " + f.errorString().toStdString() + ".");
    }
    if (static_cast<uint64_t>(f.size()) > maxBytes)
        throw CFileException(CFileException::badFormat, path, path + " is too large.");
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw CFileException(CFileException::generic, path, "Cannot read " + path + ": " + f.errorString().toStdString() + ".");
    return Bytes(all.begin(), all.end());
}

void WriteFileAtomically(const std::string& path, const Bytes& data)
{
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly))
        throw CFileException(CFileException::accessDenied, path,
                             "Cannot write " + path + ": " + f.errorString().toStdString() + ".");
    qint64 written = f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
    if (written != static_cast<qint64>(data.size())) {
        std::string err = f.errorString().toStdString();
        f.cancelWriting();
        throw CFileException(CFileException::diskFull, path, "Cannot write " + path + ": " + err + ".");
    }
    if (!f.commit())
        throw CFileException(CFileException::generic, path,
                             "Cannot save " + path + ": " + f.errorString().toStdString() + ".");
}
