/*
 * Stores and loads numbers, strings, arrays and whole objects in a compact binary form over a
 * CMemFile. Classes and objects share one running index: storing counts it in m_nMapCount, loading
 * in the length of m_loadClasses. Both sides must take indices at the same points, or later class
 * references name the wrong entry. Data must therefore be read in the order it was written, and a
 * mismatch or a bad length ends in a CArchiveException.
 */
#include "platform/archive/CArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// An object starts with a 16-bit tag: 0 for null, 0xFFFF for a class named here for the first
// time, the top bit set for a class seen before. 0x7FFF announces a 32-bit tag for indices that do
// not fit.
constexpr uint16_t wNullTag = 0;
constexpr uint16_t wNewClassTag = 0xFFFF;
constexpr uint16_t wClassTag = 0x8000;
constexpr uint32_t dwBigClassTag = 0x80000000u;
constexpr uint16_t wBigObjectTag = 0x7FFF;
constexpr uint32_t nMaxMapCount = 0x3FFFFFFEu;
constexpr size_t kMaxClassName = 64;
} // namespace

namespace {
// Gives each archive its own number. Objects keep the number of the archive that stored them, so
// marks from an earlier store are not mistaken for this one's.
std::atomic<uint64_t> g_nextArchiveSerial{1};
} // namespace

// Loading reserves one map slot for each 32 bytes left, capped at about a million: 3200 bytes give
// 1 + 100 slots.
CArchive::CArchive(CMemFile& file, Mode mode, std::string fileName)
    : m_file(file), m_mode(mode), m_fileName(std::move(fileName)), m_nSerial(g_nextArchiveSerial++)
{
    if (mode != load) return;
    // Every object takes an index; the smallest object takes a few dozen
    // bytes. Growing the map step by step costs a large undo step dearly.
    m_loadClasses.reserve(1 + std::min<size_t>(m_file.Remaining() / 32, size_t(1) << 20));
    m_loadClasses.push_back(nullptr);  // index 0: null
}

void CArchive::Throw(CArchiveException::Cause cause, const std::string& detail) const
{
    throw CArchiveException(cause, m_fileName, detail);
}

void CArchive::ThrowFormat(const std::string& detail) const { Throw(CArchiveException::generic, detail); }


void CArchive::ReadFailed() const
{
    CheckLoading();
    Throw(CArchiveException::endOfFile);
}

// Called before memory is set aside for a count read from the data, so a damaged count fails here
// and not in a huge allocation.
void CArchive::Require(uint64_t n) const
{
    if (m_file.Remaining() < n) Throw(CArchiveException::endOfFile);
}

// The low half goes first: 0x0000000100000002 is written as 2, then 1. The reader joins them in
// the same order.
CArchive& CArchive::operator<<(uint64_t v)
{
    *this << static_cast<uint32_t>(v);
    return *this << static_cast<uint32_t>(v >> 32);
}

CArchive& CArchive::operator<<(float v)
{
    // The bits are copied unchanged, so a value reads back exactly, NaNs included.
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return *this << u;
}

CArchive& CArchive::operator<<(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return *this << u;
}

CArchive& CArchive::operator>>(uint64_t& v)
{
    uint32_t lo, hi;
    *this >> lo >> hi;
    v = (uint64_t(hi) << 32) | lo;
    return *this;
}

CArchive& CArchive::operator>>(int64_t& v)
{
    uint64_t u;
    *this >> u;
    v = static_cast<int64_t>(u);
    return *this;
}

CArchive& CArchive::operator>>(float& v)
{
    uint32_t u;
    *this >> u;
    std::memcpy(&v, &u, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    uint64_t u;
    *this >> u;
    std::memcpy(&v, &u, 8);
    return *this;
}

// Uses the 0xFF prefix for short strings too: 300 bytes are written as 0xFF, the 16-bit 300, then
// the text. From 0xFFFE on, 0xFFFF and a 32-bit length follow the prefix.
CArchive& CArchive::WriteLongString(const std::string& s)
{
    size_t n = s.size();
    if (n < 0xFFFE) {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(n);
    } else {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF) << static_cast<uint32_t>(n);
    }
    Write(s.data(), n);
    return *this;
}

CArchive& CArchive::ReadLongString(std::string& s)
{
    // A first byte below 0xFF is itself the length, a form WriteLongString does not write but this
    // reader accepts.
    uint32_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFF) n = ReadDWord();
    }
    s.assign(reinterpret_cast<const char*>(Take(n)), n);
    return *this;
}

void CArchive::WriteCount(uint32_t n)
{
    // 0xFFFF is the escape mark, so that count itself needs the long form: 65534 takes two bytes,
    // 65535 takes six.
    if (n < 0xFFFF) {
        *this << static_cast<uint16_t>(n);
    } else {
        *this << static_cast<uint16_t>(0xFFFF) << n;
    }
}

uint32_t CArchive::ReadCount()
{
    uint16_t w = ReadWord();
    if (w != 0xFFFF) return w;
    return ReadDWord();
}

void CArchive::WriteByteArray(std::span<const uint8_t> b)
{
    WriteCount(static_cast<uint32_t>(b.size()));
    Write(b.data(), b.size());
}

Bytes CArchive::ReadByteArray()
{
    const std::span<const uint8_t> b = TakeByteArray();
    return Bytes(b.begin(), b.end());
}

// Returns a view, not a copy, so it is valid only as long as the memory Take points into.
// ReadByteArray is the copying form.
std::span<const uint8_t> CArchive::TakeByteArray()
{
    uint32_t n = ReadCount();
    Require(n);
    if (n == 0) return {};
    return {Take(n), n};
}

void CArchive::WriteWordArray(const std::vector<uint16_t>& w)
{
    WriteCount(static_cast<uint32_t>(w.size()));
    for (uint16_t v : w) *this << v;
}

std::vector<uint16_t> CArchive::ReadWordArray()
{
    uint32_t n = ReadCount();
    // Multiplied in 64 bits: in 32 bits a count of 0x80000000 would wrap to 0 and pass the check.
    Require(uint64_t(n) * 2);
    std::vector<uint16_t> w(n);
    for (auto& v : w) *this >> v;
    return w;
}

void CArchive::WriteDWordArray(const std::vector<uint32_t>& w)
{
    WriteCount(static_cast<uint32_t>(w.size()));
    for (uint32_t v : w) *this << v;
}

std::vector<uint32_t> CArchive::ReadDWordArray()
{
    uint32_t n = ReadCount();
    Require(uint64_t(n) * 4);
    std::vector<uint32_t> w(n);
    for (auto& v : w) *this >> v;
    return w;
}

void CArchive::WriteStringArray(const std::vector<std::string>& a)
{
    WriteCount(static_cast<uint32_t>(a.size()));
    for (const auto& s : a) *this << s;
}

std::vector<std::string> CArchive::ReadStringArray()
{
    uint32_t n = ReadCount();
    Require(n);   // every string takes at least its length byte
    std::vector<std::string> a(n);
    for (auto& s : a) *this >> s;
    return a;
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    // Objects mostly come in runs of one class: the last one needs no lookup.
    if (cls == m_pLastClass) {
        const uint32_t idx = m_nLastClassIndex;
        // Index 0x7FFF must not use the short form: with the class bit it would be 0xFFFF, the
        // new-class tag. Index 5 is written as 0x8005; index 0x8000 as 0x7FFF followed by
        // 0x80008000.
        if (idx < wBigObjectTag) {
            *this << static_cast<uint16_t>(wClassTag | idx);
        } else {
            *this << wBigObjectTag << static_cast<uint32_t>(dwBigClassTag | idx);
        }
        return;
    }
    bool inserted = false;
    uint32_t* slot = m_storeMap.FindOrInsert(cls, inserted);
    // The class and its index are cached as a pair, so both paths below must set m_nLastClassIndex
    // before they return.
    m_pLastClass = cls;
    if (!inserted) {
        uint32_t idx = *slot;
        m_nLastClassIndex = idx;
        if (idx < wBigObjectTag) {
            *this << static_cast<uint16_t>(wClassTag | idx);
        } else {
            *this << wBigObjectTag << static_cast<uint32_t>(dwBigClassTag | idx);
        }
        return;
    }
    *slot = m_nMapCount++;
    m_nLastClassIndex = *slot;
    std::string name = cls->m_lpszClassName;
    *this << wNewClassTag << cls->m_wSchema << static_cast<uint16_t>(name.size());
    Write(name.data(), name.size());
}

void CArchive::WriteObject(const CObject* obj)
{
    CheckStoring();
    if (obj == nullptr) {
        *this << wNullTag;
        return;
    }
    const CRuntimeClass* cls = obj->GetRuntimeClass();
    // Schema 0xFFFF marks a class that may not be stored; ReadObject refuses it as well.
    if (cls->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass, std::string(cls->m_lpszClassName) + " cannot be stored");
    // An object this archive has already written is stored as its index alone, without its
    // content.
    if (obj->m_nStoredBy == m_nSerial) {
        uint32_t idx = obj->m_nStoredIndex;
        if (idx < wBigObjectTag) {
            *this << static_cast<uint16_t>(idx);
        } else {
            *this << wBigObjectTag << idx;
        }
        return;
    }
    WriteClass(cls);
    if (m_nMapCount >= nMaxMapCount) Throw(CArchiveException::badIndex);
    // Marked and numbered before its content is written. An object that leads back to itself then
    // ends in a reference and not in endless recursion, and nested objects get higher indices, as
    // ReadObject expects.
    obj->m_nStoredBy = m_nSerial;
    obj->m_nStoredIndex = m_nMapCount++;
    const_cast<CObject*>(obj)->Serialize(*this);
}

// Reads one tagged object and hands it to the caller, or null for a null tag. The reuse object is
// refilled if its class fits exactly and can be reset; otherwise it is freed before a replacement
// is sought.
std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* required, std::unique_ptr<CObject> reuse)
{
    CheckLoading();
    uint32_t tag;
    uint16_t w = ReadWord();
    if (w == wBigObjectTag) {
        tag = ReadDWord();
    } else {
        // Short class tags are widened to the 32-bit form, so 0x8005 becomes 0x80000005. The
        // new-class tag also has the top bit and would turn into 0x80007FFF, so the next line
        // restores it.
        tag = (w & wClassTag) ? (dwBigClassTag | (w & 0x7FFF)) : w;
        if (w == wNewClassTag) tag = wNewClassTag;
    }

    const CRuntimeClass* cls = nullptr;
    if (tag == wNewClassTag) {
        uint16_t schema = ReadWord();
        uint16_t len = ReadWord();
        if (len == 0 || len > kMaxClassName) Throw(CArchiveException::badClass, "class name length");
        std::string name(len, '\0');
        Read(name.data(), len);
        cls = CRuntimeClass::FromName(name);
        // Only classes that can be stored may be created from a file: any
        // other registered class (a window, say) is as foreign as an unknown.
        if (cls == nullptr || cls->m_pfnCreateObject == nullptr || cls->m_wSchema == 0xFFFF)
            Throw(CArchiveException::badClass, "unknown class " + name);
        if (cls->m_wSchema != schema)
            Throw(CArchiveException::badSchema, name + " schema " + std::to_string(schema));
        if (m_loadClasses.size() >= nMaxMapCount) Throw(CArchiveException::badIndex);
        m_loadClasses.push_back(cls);
    } else if (tag & dwBigClassTag) {
        uint32_t idx = tag & ~dwBigClassTag;
        // A null entry belongs to an object, or is index 0, and so cannot be a class reference.
        if (idx == 0 || idx >= m_loadClasses.size() || m_loadClasses[idx] == nullptr)
            Throw(CArchiveException::badIndex, "class reference");
        cls = m_loadClasses[idx];
    } else if (tag == wNullTag) {
        return nullptr;
    } else {
        // A reference to an object read before: it already has an owner.
        Throw(CArchiveException::badIndex, "shared object reference");
    }

    // The direct base is compared first, as a short cut before the walk up the class chain. A null
    // required accepts any storable class.
    if (required && cls->m_pBaseClass != required && !cls->IsDerivedFrom(required))
        Throw(CArchiveException::badClass, std::string(cls->m_lpszClassName) + " where " +
                                               required->m_lpszClassName + " was expected");
    std::unique_ptr<CObject> obj;
    if (reuse && reuse->GetRuntimeClass() == cls && cls->m_pfnReset) {
        cls->m_pfnReset(reuse.get());
        obj = std::move(reuse);
    } else {
        reuse.reset();
        // The recycler may have nothing of this class, in which case a new object is created.
        if (m_pRecycler) obj = m_pRecycler->Take(cls);
        if (!obj) obj = cls->CreateObject();
    }
    m_loadClasses.push_back(nullptr);    // the object takes the next index
    obj->Serialize(*this);
    return obj;
}

// Reads just the class tag, for a caller that reads the object's content itself. It still takes an
// index for the class, if new, and one for the object, which keeps the numbering in step with
// WriteObject.
void CArchive::ReadClassReference(const CRuntimeClass* expected)
{
    CheckLoading();
    uint16_t w = ReadWord();
    if (w == wNewClassTag) {
        ReadWord();   // schema: the reader checks its own version byte
        uint16_t len = ReadWord();
        if (len == 0 || len > kMaxClassName) Throw(CArchiveException::badClass, "class name length");
        std::string name(len, '\0');
        Read(name.data(), len);
        if (name != expected->m_lpszClassName) Throw(CArchiveException::badClass, "unknown class " + name);
        if (m_loadClasses.size() >= nMaxMapCount) Throw(CArchiveException::badIndex);
        m_loadClasses.push_back(expected);
    } else {
        uint32_t tag = w == wBigObjectTag ? ReadDWord() : (w & wClassTag) ? (dwBigClassTag | (w & 0x7FFFu)) : w;
        // A null or object tag lacks the class bit and is refused here, so the object cannot be
        // absent.
        if (!(tag & dwBigClassTag))
            Throw(CArchiveException::badClass, std::string("no ") + expected->m_lpszClassName);
        uint32_t idx = tag & ~dwBigClassTag;
        // The entry must be the expected class itself; a derived class is refused.
        if (idx == 0 || idx >= m_loadClasses.size() || m_loadClasses[idx] != expected)
            Throw(CArchiveException::badIndex, "class reference");
    }
    if (m_loadClasses.size() >= nMaxMapCount) Throw(CArchiveException::badIndex);
    m_loadClasses.push_back(nullptr);   // the object that follows
}
