#pragma once
// The archive stream of project files and every other file of the program.
// Little-endian numbers; length-prefixed strings; framework counts; objects
// tagged with their class in one index space per archive.
// Longer than most headers: the stream operators are inline, since every
// record reader and writer calls them byte by byte.
#include "platform/archive/CMemFile.h"
#include "platform/archive/CObject.h"
#include "platform/archive/ObjectRecycler.h"
#include "platform/archive/PointerIndex.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // fileName is only used in error messages.
    CArchive(CMemFile& file, Mode mode, std::string fileName = {});
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    const std::string& GetFileName() const { return m_fileName; }
    CMemFile& GetFile() { return m_file; }
    void Flush() {}

    // Raw bytes.
    void Write(const void* p, size_t n)
    {
        if (m_mode != store) CheckStoring();
        m_file.Write(p, n);
    }
    // Throws endOfFile when short.
    void Read(void* p, size_t n)
    {
        if (m_mode != load || m_file.Remaining() < n) ReadFailed();
        m_file.Read(p, n);
    }
    size_t BytesLeft() const { return m_file.Remaining(); }
    // The next n bytes of a store, to be filled at once (valid until the
    // next write), or of a load, where they lie; a load throws endOfFile
    // when short.
    uint8_t* PutBytes(size_t n) { return Put(n); }
    const uint8_t* TakeBytes(size_t n) { return Take(n); }
    // Throws endOfFile unless at least n more bytes can be read; readers call
    // it before they allocate for a count taken from the data.
    void Require(uint64_t n) const;

    // Fixed-width numbers.
    CArchive& operator<<(uint8_t v) { *Put(1) = v; return *this; }
    CArchive& operator<<(int8_t v) { *Put(1) = static_cast<uint8_t>(v); return *this; }
    CArchive& operator<<(uint16_t v)
    {
        uint8_t* b = Put(2);
        b[0] = uint8_t(v);
        b[1] = uint8_t(v >> 8);
        return *this;
    }
    CArchive& operator<<(int16_t v) { return *this << static_cast<uint16_t>(v); }
    CArchive& operator<<(uint32_t v)
    {
        uint8_t* b = Put(4);
        b[0] = uint8_t(v);
        b[1] = uint8_t(v >> 8);
        b[2] = uint8_t(v >> 16);
        b[3] = uint8_t(v >> 24);
        return *this;
    }
    CArchive& operator<<(int32_t v) { return *this << static_cast<uint32_t>(v); }
    CArchive& operator<<(uint64_t v);
    CArchive& operator<<(int64_t v) { return *this << static_cast<uint64_t>(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(bool) = delete;     // use WriteBOOL: a BOOL is 32 bits

    CArchive& operator>>(uint8_t& v) { v = *Take(1); return *this; }
    CArchive& operator>>(int8_t& v) { v = static_cast<int8_t>(*Take(1)); return *this; }
    CArchive& operator>>(uint16_t& v)
    {
        const uint8_t* b = Take(2);
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return *this;
    }
    CArchive& operator>>(int16_t& v) { uint16_t u; *this >> u; v = static_cast<int16_t>(u); return *this; }
    CArchive& operator>>(uint32_t& v)
    {
        const uint8_t* b = Take(4);
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        return *this;
    }
    CArchive& operator>>(int32_t& v) { uint32_t u; *this >> u; v = static_cast<int32_t>(u); return *this; }
    CArchive& operator>>(uint64_t& v);
    CArchive& operator>>(int64_t& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(bool&) = delete;

    uint8_t ReadByte() { uint8_t v; *this >> v; return v; }
    uint16_t ReadWord() { uint16_t v; *this >> v; return v; }
    uint32_t ReadDWord() { uint32_t v; *this >> v; return v; }
    int32_t ReadInt() { int32_t v; *this >> v; return v; }
    void WriteBOOL(bool v) { *this << static_cast<uint32_t>(v ? 1 : 0); }
    bool ReadBOOL() { return ReadDWord() != 0; }

    // Strings: bytes of the code page behind a 1, 3 or 7 byte length.
    CArchive& operator<<(const std::string& s)
    {
        if (s.size() >= 255) return WriteLongString(s);
        const uint8_t n = static_cast<uint8_t>(s.size());
        uint8_t* b = Put(1 + size_t(n));
        b[0] = n;
        if (n) std::memcpy(b + 1, s.data(), n);
        return *this;
    }
    CArchive& operator<<(const char* s) { return *this << std::string(s); }
    CArchive& operator>>(std::string& s)
    {
        // Short texts, the empty ones of a command above all, read inline.
        if (m_mode == load && m_file.Remaining() != 0) {
            const uint8_t n = *m_file.Peek();
            if (n < 0xFF && m_file.Remaining() > n) {
                const uint8_t* b = m_file.Take(1 + size_t(n));
                s.clear();
                if (n != 0) s.append(reinterpret_cast<const char*>(b + 1), n);
                return *this;
            }
        }
        return ReadLongString(s);
    }
    std::string ReadString() { std::string s; *this >> s; return s; }

    // A run of numbers and texts, exactly as the same fields one by one,
    // with one look at the file: the records of a large project are
    // written and read by the hundred thousand with every undo step.
    template <class... F>
    void WriteFields(const F&... f)
    {
        if ((ShortField(f) && ...)) {
            uint8_t* b = Put((FieldSize(f) + ...));
            ((b = PutField(b, f)), ...);
        } else {
            ((*this << f), ...);
        }
    }
    template <class... F>
    void ReadFields(F&... f)
    {
        if (m_mode == load) {
            const uint8_t* const start = m_file.Peek();
            const uint8_t* p = start;
            const uint8_t* const end = start + m_file.Remaining();
            if (((p = TakeField(p, end, f)) && ...)) {
                m_file.Take(size_t(p - start));
                return;
            }
        }
        ((*this >> f), ...);   // a long text or the end of the file: one by one, from the start
    }

    // Time: 32-bit seconds since 1970-01-01 00:00 UTC.
    void WriteTime(int64_t t) { *this << static_cast<uint32_t>(t); }
    int64_t ReadTime() { return ReadDWord(); }

    // Framework collection count: 16 bits, or 0xFFFF and 32 bits.
    void WriteCount(uint32_t n);
    uint32_t ReadCount();

    // Framework collections: a count and the elements.
    void WriteByteArray(std::span<const uint8_t> b);
    void WriteByteArray(const Bytes& b) { WriteByteArray(std::span<const uint8_t>(b)); }
    Bytes ReadByteArray();
    // The array's bytes where the file holds them, valid until the next
    // read: a reader copies them into its own storage with no array between.
    std::span<const uint8_t> TakeByteArray();
    void WriteWordArray(const std::vector<uint16_t>& w);
    std::vector<uint16_t> ReadWordArray();
    void WriteDWordArray(const std::vector<uint32_t>& w);
    std::vector<uint32_t> ReadDWordArray();
    void WriteStringArray(const std::vector<std::string>& a);
    std::vector<std::string> ReadStringArray();

    // Objects with their class tag. Null is allowed and written as 0.
    void WriteObject(const CObject* obj);
    // Reads an object whose class must be derived from `required` (null: any
    // class). A back-reference to an object read before is refused: every
    // object read here gets exactly one owner. `reuse`, when of the class
    // read and resettable, is reset and read into; else it is deleted.
    std::unique_ptr<CObject> ReadObject(const CRuntimeClass* required, std::unique_ptr<CObject> reuse = nullptr);

    // Objects to read into before new ones are made (null: none); the
    // recycler must outlive the reads.
    void SetRecycler(ObjectRecycler* recycler) { m_pRecycler = recycler; }
    // A new object of exactly T, reused from the recycler when it has one;
    // for records that a reader makes itself, without a class tag.
    template <class T>
    std::unique_ptr<T> NewObject()
    {
        if (m_pRecycler)
            if (std::unique_ptr<CObject> o = m_pRecycler->Take(T::GetThisClass()))
                return std::unique_ptr<T>(static_cast<T*>(o.release()));
        return std::make_unique<T>();
    }

    // The object of exactly T that NewObject will give `ahead` calls after
    // the next one, or null: a reader may ask for its memory early.
    template <class T>
    const T* PeekSpare(size_t ahead)
    {
        return m_pRecycler ? static_cast<const T*>(m_pRecycler->Peek(T::GetThisClass(), ahead)) : nullptr;
    }

    template <class T>
    std::unique_ptr<T> ReadObjectOf(std::unique_ptr<T> reuse = nullptr)
    {
        std::unique_ptr<CObject> o = ReadObject(T::GetThisClass(), std::move(reuse));
        return std::unique_ptr<T>(static_cast<T*>(o.release()));
    }

    // Framework object array: a count and each element with its class tag.
    template <class T>
    void WriteObjectArray(const std::vector<std::unique_ptr<T>>& arr)
    {
        WriteCount(static_cast<uint32_t>(arr.size()));
        for (const auto& p : arr) WriteObject(p.get());
    }
    template <class T>
    std::vector<std::unique_ptr<T>> ReadObjectArray()
    {
        uint32_t n = ReadCount();
        Require(static_cast<uint64_t>(n) * 2);   // every element takes at least a word
        std::vector<std::unique_ptr<T>> arr;
        arr.reserve(n);
        for (uint32_t i = 0; i < n; ++i) arr.push_back(ReadObjectOf<T>());
        return arr;
    }

    // Old files tag some records with a class whose body the reader reads
    // itself: reads the class reference, which must name exactly `expected`
    // (any schema), and enters the class and the object that follows in the
    // load map, so that later references keep their indexes.
    void ReadClassReference(const CRuntimeClass* expected);

    // What a load met on its way, for the one that runs it: a record of an
    // older version than it writes, read into the current layout; and
    // contents brought up to date while read, so the document differs from
    // its file.
    void NoteOldFormat() { m_bOldFormatRead = true; }
    bool OldFormatRead() const { return m_bOldFormatRead; }
    void NoteUpgraded() { m_bUpgraded = true; }
    bool Upgraded() const { return m_bUpgraded; }

    [[noreturn]] void ThrowFormat(const std::string& detail = {}) const;
    [[noreturn]] void Throw(CArchiveException::Cause cause, const std::string& detail = {}) const;

private:
    // The pieces of WriteFields and ReadFields, one overload per field type.
    static bool ShortField(const std::string& s) { return s.size() < 255; }
    template <class T>
    static constexpr bool ShortField(const T&) { return true; }
    static size_t FieldSize(const std::string& s) { return 1 + s.size(); }
    template <class T>
    static constexpr size_t FieldSize(const T&) { return sizeof(T); }
    static uint8_t* PutField(uint8_t* b, const std::string& s)
    {
        *b = static_cast<uint8_t>(s.size());
        if (!s.empty()) std::memcpy(b + 1, s.data(), s.size());
        return b + 1 + s.size();
    }
    template <class T>
    static uint8_t* PutField(uint8_t* b, const T& v)
    {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "numbers of fixed width and texts only");
        using U = std::make_unsigned_t<T>;
        const U u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
        return b + sizeof(T);
    }
    // Null when the field does not lie whole before end (or is a long text).
    static const uint8_t* TakeField(const uint8_t* p, const uint8_t* end, std::string& s)
    {
        if (p == end || *p == 0xFF || size_t(end - p) <= *p) return nullptr;
        const size_t n = *p;
        s.clear();   // appending to a cleared text copies straight into its buffer
        if (n != 0) s.append(reinterpret_cast<const char*>(p + 1), n);
        return p + 1 + n;
    }
    template <class T>
    static const uint8_t* TakeField(const uint8_t* p, const uint8_t* end, T& v)
    {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "numbers of fixed width and texts only");
        if (size_t(end - p) < sizeof(T)) return nullptr;
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (U(p[i]) << (8 * i)));
        v = static_cast<T>(u);
        return p + sizeof(T);
    }

    // Room for the next n bytes of a store.
    uint8_t* Put(size_t n)
    {
        if (m_mode != store) CheckStoring();
        return m_file.Extend(n);
    }
    // The next n bytes where the file holds them; throws endOfFile when short.
    const uint8_t* Take(size_t n)
    {
        if (m_mode != load || m_file.Remaining() < n) ReadFailed();
        return m_file.Take(n);
    }
    [[noreturn]] void ReadFailed() const;
    CArchive& WriteLongString(const std::string& s);
    CArchive& ReadLongString(std::string& s);
    void WriteClass(const CRuntimeClass* cls);
    void CheckStoring() const
    {
        if (m_mode != store) Throw(CArchiveException::readOnly);
    }
    void CheckLoading() const
    {
        if (m_mode != load) Throw(CArchiveException::writeOnly);
    }

    CMemFile& m_file;
    Mode m_mode;
    std::string m_fileName;
    uint32_t m_nMapCount = 1;                               // next index; 0 is null
    PointerIndex m_storeMap;                                // class -> index
    const CRuntimeClass* m_pLastClass = nullptr;            // the class written last, and its index
    uint32_t m_nLastClassIndex = 0;
    uint64_t m_nSerial;                                     // marks the objects this archive wrote
    std::vector<const CRuntimeClass*> m_loadClasses;        // index -> class (null for objects)
    ObjectRecycler* m_pRecycler = nullptr;
    bool m_bOldFormatRead = false;
    bool m_bUpgraded = false;
};

// Writes an object through an archive into a fresh memory file.
template <class F>
Bytes StoreToBytes(F&& body, size_t grow = 4096)
{
    CMemFile file(grow);
    CArchive ar(file, CArchive::store);
    body(ar);
    return file.Detach();
}
