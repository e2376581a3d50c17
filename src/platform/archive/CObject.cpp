#include "platform/archive/CObject.h"

#include <map>
#include <new>

#include <sys/mman.h>

namespace {
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry()
{
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}
} // namespace

CRuntimeClass::CRuntimeClass(const char* name, uint16_t schema,
                             std::unique_ptr<CObject> (*create)(), const CRuntimeClass* base,
                             void (*reset)(CObject*))
    : m_lpszClassName(name), m_wSchema(schema), m_pfnCreateObject(create), m_pBaseClass(base), m_pfnReset(reset)
{
    Registry()[name] = this;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define JY_SANITIZED_ALLOCATIONS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(JY_SANITIZED_ALLOCATIONS)
constexpr bool kPooled = false;   // the sanitizer must see every object's life
#else
constexpr bool kPooled = true;
#endif
constexpr size_t kGrain = 16;                 // also the alignment of every block
constexpr size_t kLargestPooled = 512;
constexpr size_t kSizes = kLargestPooled / kGrain;
constexpr size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// One per thread, so that no lock is taken. Chunks are never given back: a
// block freed on another thread joins that thread's lists, and the memory of
// a project closed is there for the next one.
struct ObjectPool {
    FreeBlock* free[kSizes] = {};
    char* cursor = nullptr;
    size_t left = 0;
    size_t chunks = 0;
};

// Past a few megabytes (a large project), chunks are huge pages: the
// objects of an undo step then take a few address translations instead of
// thousands.
constexpr size_t kHugeChunkBytes = size_t(2) << 20;
constexpr size_t kSmallChunksFirst = 64;

char* NewChunk(ObjectPool& pool, size_t& bytes)
{
    if (pool.chunks++ < kSmallChunksFirst) {
        bytes = kChunkBytes;
        return static_cast<char*>(::operator new(kChunkBytes));   // aligned to 16
    }
    bytes = kHugeChunkBytes;
    void* p = ::operator new(kHugeChunkBytes, std::align_val_t(kHugeChunkBytes));
    madvise(p, kHugeChunkBytes, MADV_HUGEPAGE);   // only a hint: the chunk works without
    return static_cast<char*>(p);
}
thread_local ObjectPool t_pool;

size_t SizeIndex(size_t n) { return (n + kGrain - 1) / kGrain - 1; }
} // namespace

void* CObject::operator new(size_t n)
{
    if (!kPooled || n > kLargestPooled) return ::operator new(n);
    const size_t index = SizeIndex(n ? n : 1);
    ObjectPool& pool = t_pool;
    if (FreeBlock* b = pool.free[index]) {
        // The blocks of a list lie where a closed project left them, long out
        // of the cache: fetching the next now overlaps its miss with this
        // object's construction instead of waiting for it at the next call.
        FreeBlock* next = b->next;
        if (next) __builtin_prefetch(next, 1);
        pool.free[index] = next;
        return b;
    }
    const size_t bytes = (index + 1) * kGrain;
    if (pool.left < bytes) pool.cursor = NewChunk(pool, pool.left);
    void* p = pool.cursor;
    pool.cursor += bytes;
    pool.left -= bytes;
    return p;
}

void CObject::operator delete(void* p, size_t n)
{
    if (!p) return;
    if (!kPooled || n > kLargestPooled) {
        ::operator delete(p);
        return;
    }
    const size_t index = SizeIndex(n ? n : 1);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = t_pool.free[index];
    t_pool.free[index] = b;
}

const CRuntimeClass CObject::classCObject("CObject", 0xFFFF, nullptr, nullptr);

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
