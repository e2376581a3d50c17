#include "platform/archive/CObject.h"
#include "platform/process/AddressSanitizer.h"

#include <algorithm>
#include <map>
#include <new>

#ifdef JY_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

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
#if __has_feature(memory_sanitizer)
#define JY_MEMORY_SANITIZER 1
#endif
#endif
#ifdef JY_MEMORY_SANITIZER
constexpr bool kPooled = false;   // its shadow knows nothing of our blocks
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

// Under the address sanitizer the pool tells it what is in use: a chunk's
// room not handed out yet, a freed block and the tail a block's object
// leaves unused are poisoned, so that a use after free, or past the end,
// of a pooled object is reported as for any heap block. A freed block also
// waits in a ring before it joins its list, as the sanitizer's own
// quarantine delays reuse: a stale pointer then meets a poisoned block, not
// the next object made in its place.
#ifdef JY_ADDRESS_SANITIZER
constexpr size_t kQuarantine = 1024;
struct Quarantined {
    void* block = nullptr;
    size_t index = 0;
};
void Poison(const void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
void Poison(const void*, size_t) {}
void Unpoison(const void*, size_t) {}
#endif

// One per thread, so that no lock is taken. Chunks are never given back: a
// block freed on another thread joins that thread's lists, and the memory of
// a project closed is there for the next one.
struct ObjectPool {
    FreeBlock* free[kSizes] = {};
    char* cursor = nullptr;
    size_t left = 0;
    size_t chunks = 0;
#ifdef JY_ADDRESS_SANITIZER
    Quarantined quarantine[kQuarantine] = {};
    size_t nextQuarantined = 0;
#endif
};

// Past a few megabytes (a large project), chunks are huge pages: the
// objects of an undo step then take a few address translations instead of
// thousands.
constexpr size_t kHugeChunkBytes = size_t(2) << 20;
constexpr size_t kSmallChunksFirst = 64;

char* NewChunk(ObjectPool& pool, size_t& bytes)
{
    void* p = nullptr;
    if (pool.chunks++ < kSmallChunksFirst) {
        bytes = kChunkBytes;
        p = ::operator new(kChunkBytes);   // aligned to 16
    } else {
        bytes = kHugeChunkBytes;
        p = ::operator new(kHugeChunkBytes, std::align_val_t(kHugeChunkBytes));
        madvise(p, kHugeChunkBytes, MADV_HUGEPAGE);   // only a hint: the chunk works without
    }
    Poison(p, bytes);
    return static_cast<char*>(p);
}
thread_local ObjectPool t_pool;

size_t SizeIndex(size_t n) { return (n + kGrain - 1) / kGrain - 1; }

// The bytes of a block a caller may use; a free block also holds its link.
size_t UsableBytes(size_t n) { return std::max(n, sizeof(FreeBlock)); }

void PushFree(ObjectPool& pool, void* p, size_t index)
{
    auto* b = static_cast<FreeBlock*>(p);
    Unpoison(b, sizeof(FreeBlock));
    b->next = pool.free[index];
    pool.free[index] = b;
    Poison(b, sizeof(FreeBlock));
}
} // namespace

void* CObject::operator new(size_t n)
{
    if (!kPooled || n > kLargestPooled) return ::operator new(n);
    const size_t index = SizeIndex(n ? n : 1);
    ObjectPool& pool = t_pool;
    if (FreeBlock* b = pool.free[index]) {
        Unpoison(b, UsableBytes(n));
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
    Unpoison(p, UsableBytes(n));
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
    ObjectPool& pool = t_pool;
#ifdef JY_ADDRESS_SANITIZER
    Poison(p, (index + 1) * kGrain);
    Quarantined& slot = pool.quarantine[pool.nextQuarantined];
    pool.nextQuarantined = (pool.nextQuarantined + 1) % kQuarantine;
    if (slot.block) PushFree(pool, slot.block, slot.index);
    slot = Quarantined{p, index};
#else
    PushFree(pool, p, index);
#endif
}

const CRuntimeClass CObject::classCObject("CObject", 0xFFFF, nullptr, nullptr);

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
