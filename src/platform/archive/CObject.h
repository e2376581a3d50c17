#pragma once
// Run-time class information, dynamic creation by class name and the
// serializable object base.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class CObject;
class CArchive;

struct CRuntimeClass {
    const char* m_lpszClassName;
    uint16_t m_wSchema;                       // 0xFFFF: not serializable
    std::unique_ptr<CObject> (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    // Makes an object of exactly this class equal to a new one, so that an
    // undo step can read into the objects it would otherwise delete and
    // create again; null when the class cannot be reset.
    void (*m_pfnReset)(CObject*);

    CRuntimeClass(const char* name, uint16_t schema, std::unique_ptr<CObject> (*create)(),
                  const CRuntimeClass* base, void (*reset)(CObject*) = nullptr);

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    std::unique_ptr<CObject> CreateObject() const;
    // A registered class of that exact name, or null.
    static const CRuntimeClass* FromName(std::string_view name);
};

class CObject {
public:
    CObject() = default;
    // A copy is a new object for every archive: the store marks stay behind.
    CObject(const CObject&) {}
    CObject& operator=(const CObject&) { return *this; }
    virtual ~CObject() = default;
    // Objects come and go by the hundred thousand with every undo step of a
    // large project: small ones live in per-size free lists.
    static void* operator new(size_t n);
    static void operator delete(void* p, size_t n);
    // Construction in place stays available (Qt's meta types use it).
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const;
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

private:
    friend class CArchive;
    // Which storing archive wrote this object, and its index there: finding
    // an object written before costs no lookup.
    mutable uint64_t m_nStoredBy = 0;
    mutable uint32_t m_nStoredIndex = 0;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

// A class is reset through its own ResetForReuse(), or, where it says so
// with `static constexpr bool kReuseByAssignment = true`, by assignment from
// a new object kept for the purpose (an assignment keeps the buffers of its
// strings). Other classes are not reused.
template <class T>
constexpr bool kResettable = requires(T& t) { t.ResetForReuse(); } ||
                             (requires { requires T::kReuseByAssignment; } && std::is_copy_assignable_v<T>);

template <class T>
void ResetObject(CObject* o)
{
    T& t = static_cast<T&>(*o);
    if constexpr (requires { t.ResetForReuse(); }) {
        t.ResetForReuse();
    } else {
        static const T fresh{};
        t = fresh;
    }
}

template <class T>
constexpr void (*ResetFunction())(CObject*)
{
    if constexpr (kResettable<T>) return &ResetObject<T>;
    else return nullptr;
}

// In the class body.
#define DECLARE_DYNAMIC(cls)                                                   \
public:                                                                        \
    static const CRuntimeClass class##cls;                                     \
    static const CRuntimeClass* GetThisClass() { return &class##cls; }         \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##cls; }

#define DECLARE_DYNCREATE(cls)                                                 \
    DECLARE_DYNAMIC(cls)                                                       \
    static std::unique_ptr<CObject> CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

// In one source file.
#define IMPLEMENT_DYNAMIC(cls, base)                                           \
    const CRuntimeClass cls::class##cls(#cls, 0xFFFF, nullptr, RUNTIME_CLASS(base));

#define IMPLEMENT_DYNCREATE(cls, base)                                         \
    std::unique_ptr<CObject> cls::CreateObject() { return std::make_unique<cls>(); } \
    const CRuntimeClass cls::class##cls(#cls, 0xFFFF, &cls::CreateObject, RUNTIME_CLASS(base));

#define IMPLEMENT_SERIAL(cls, base, schema)                                    \
    std::unique_ptr<CObject> cls::CreateObject() { return std::make_unique<cls>(); } \
    const CRuntimeClass cls::class##cls(#cls, schema, &cls::CreateObject, RUNTIME_CLASS(base), ResetFunction<cls>());
