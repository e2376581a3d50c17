#pragma once
// A byte string that holds up to 15 bytes inside itself: the short packets of
// a large project's commands, read by the ten thousand with every open, each
// cost a heap block of its own as a vector (made on the read, freed with the
// closed project).
#include "platform/core/Types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

class ShortBytes {
public:
    using value_type = uint8_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    ShortBytes() = default;
    ShortBytes(std::initializer_list<uint8_t> b) : m_b(b.begin(), b.end()) {}
    explicit ShortBytes(std::span<const uint8_t> b) : m_b(b.data(), b.size()) {}
    ShortBytes& operator=(std::initializer_list<uint8_t> b)
    {
        m_b.assign(b.begin(), b.end());
        return *this;
    }

    void assign(size_t n, uint8_t v) { m_b.assign(n, v); }
    template <class It>
    void assign(It first, It last)
    {
        m_b.assign(first, last);
    }
    void assign(std::span<const uint8_t> b) { m_b.assign(b.data(), b.size()); }
    void push_back(uint8_t v) { m_b.push_back(v); }
    void clear() { m_b.clear(); }

    size_t size() const { return m_b.size(); }
    bool empty() const { return m_b.empty(); }
    const uint8_t* data() const { return m_b.data(); }
    uint8_t* data() { return m_b.data(); }
    uint8_t front() const { return m_b.front(); }
    uint8_t operator[](size_t i) const { return m_b[i]; }
    uint8_t& operator[](size_t i) { return m_b[i]; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }

    operator std::span<const uint8_t>() const { return {data(), size()}; }
    Bytes ToBytes() const { return Bytes(begin(), end()); }

    friend bool operator==(const ShortBytes& a, const ShortBytes& b) { return a.m_b == b.m_b; }
    friend bool operator==(const ShortBytes& a, const Bytes& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::basic_string<uint8_t> m_b;
};
