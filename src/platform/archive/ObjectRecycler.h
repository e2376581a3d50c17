#pragma once
// Objects an archive may read into instead of creating new ones. An undo
// step of a large project deletes and creates again a hundred thousand
// objects of a handful of classes; reading into the old ones, reset, costs
// neither the deletions nor the allocations of their strings and arrays.
#include "platform/archive/CObject.h"

#include <memory>
#include <vector>

class ObjectRecycler {
public:
    ObjectRecycler() = default;
    ObjectRecycler(const ObjectRecycler&) = delete;
    ObjectRecycler& operator=(const ObjectRecycler&) = delete;

    // Keeps the object for reuse when its class can be reset, else deletes it.
    void Give(std::unique_ptr<CObject> obj)
    {
        if (!obj) return;
        const CRuntimeClass* cls = obj->GetRuntimeClass();
        if (cls->m_pfnReset == nullptr) return;
        Shelf(cls).objects.push_back(std::move(obj));
    }
    // An object of exactly that class, as new, or null when none is kept.
    std::unique_ptr<CObject> Take(const CRuntimeClass* cls)
    {
        ClassShelf* shelf = Find(cls);
        if (!shelf || shelf->next == shelf->objects.size()) return nullptr;
        // In the order given: the objects are read in the order they lie.
        std::unique_ptr<CObject> obj = std::move(shelf->objects[shelf->next++]);
        cls->m_pfnReset(obj.get());
        return obj;
    }
    // The object that Take(cls) gives `ahead` calls after the next, or null.
    const CObject* Peek(const CRuntimeClass* cls, size_t ahead)
    {
        ClassShelf* shelf = Find(cls);
        if (!shelf || shelf->objects.size() - shelf->next <= ahead) return nullptr;
        return shelf->objects[shelf->next + ahead].get();
    }
    size_t Count() const
    {
        size_t n = 0;
        for (const auto& s : m_shelves) n += s.objects.size() - s.next;
        return n;
    }

private:
    struct ClassShelf {
        const CRuntimeClass* cls;
        std::vector<std::unique_ptr<CObject>> objects;
        size_t next = 0;   // the first not taken
    };
    ClassShelf* Find(const CRuntimeClass* cls)
    {
        // Objects come in runs of one class, and there are few classes.
        if (m_last < m_shelves.size() && m_shelves[m_last].cls == cls) return &m_shelves[m_last];
        for (size_t i = 0; i < m_shelves.size(); ++i)
            if (m_shelves[i].cls == cls) {
                m_last = i;
                return &m_shelves[i];
            }
        return nullptr;
    }
    ClassShelf& Shelf(const CRuntimeClass* cls)
    {
        if (ClassShelf* s = Find(cls)) return *s;
        m_shelves.push_back({cls, {}, 0});
        m_last = m_shelves.size() - 1;
        return m_shelves.back();
    }

    std::vector<ClassShelf> m_shelves;
    size_t m_last = 0;
};
