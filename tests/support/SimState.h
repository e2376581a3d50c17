#pragma once
// What the simulators share: one lock over the state that the test's thread
// sets and reads while the simulator's thread answers the line, and the read
// of a memory that answers 0xFF past its end.
#include "platform/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

class SimState {
protected:
    // Runs f with the state locked and hands back what it returns.
    template <class F>
    auto Locked(F&& f) const
    {
        std::lock_guard lock(m_mutex);
        return std::forward<F>(f)();
    }
    template <class T, class V>
    void Set(T& field, V&& value)
    {
        std::lock_guard lock(m_mutex);
        field = std::forward<V>(value);
    }
    template <class T>
    T Get(const T& field) const
    {
        std::lock_guard lock(m_mutex);
        return field;
    }
    // n bytes of memory from address; 0xFF where the memory has ended.
    Bytes Read(const Bytes& memory, uint32_t address, size_t n) const
    {
        std::lock_guard lock(m_mutex);
        Bytes out(n, 0xFF);
        for (size_t i = 0; i < n; ++i)
            if (address + i < memory.size()) out[i] = memory[address + i];
        return out;
    }

    mutable std::mutex m_mutex;
};
