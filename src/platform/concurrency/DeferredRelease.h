#pragma once
// What a closing project lets go of (its key records, its undo steps) is
// freed after the command that closed it, so the next project shows first.
// Nothing else holds these objects: they are only waiting to be freed. The
// idle pass frees them in short slices, so that a click right after the
// close never waits for all of it: a tuple hands over each member, a vector
// its elements one by one.
#include <chrono>
#include <concepts>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace DeferredRelease {

// A parcel frees in steps; FreeStep frees one part and answers whether
// anything is left.
class Parcel {
public:
    virtual ~Parcel() = default;
    virtual bool FreeStep() = 0;
};

void Add(std::unique_ptr<Parcel> parcel);

namespace detail {
template <class T>
class Whole final : public Parcel {
public:
    explicit Whole(T&& v) : m_value(std::make_unique<T>(std::move(v))) {}
    bool FreeStep() override
    {
        m_value.reset();
        return false;
    }

private:
    std::unique_ptr<T> m_value;
};

// Elements go from the back: each is one step.
template <class E, class A>
class Elements final : public Parcel {
public:
    explicit Elements(std::vector<E, A>&& v) : m_items(std::move(v)) {}
    bool FreeStep() override
    {
        if (!m_items.empty()) m_items.pop_back();
        if (!m_items.empty()) return true;
        std::vector<E, A>().swap(m_items);
        return false;
    }

private:
    std::vector<E, A> m_items;
};

// A value that frees itself in steps of its own choosing: FreeSome frees
// one and answers whether anything is left.
template <class T>
class Stepwise final : public Parcel {
public:
    explicit Stepwise(T&& v) : m_value(std::move(v)) {}
    bool FreeStep() override { return m_value.FreeSome(); }

private:
    T m_value;
};

template <class T>
concept FreesInSteps = requires(T& t) {
    { t.FreeSome() } -> std::same_as<bool>;
};

template <class T>
struct IsTuple : std::false_type {};
template <class... M>
struct IsTuple<std::tuple<M...>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::bool_constant<!std::is_trivially_destructible_v<E>> {};
} // namespace detail

// Takes `value` over, to be destroyed by the idle pass's slices.
template <class T>
void Later(T&& value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over with std::move");
    using V = std::decay_t<T>;
    if constexpr (detail::IsTuple<V>::value) {
        std::apply([](auto&... member) { (Later(std::move(member)), ...); }, value);
    } else if constexpr (detail::FreesInSteps<V>) {
        Add(std::make_unique<detail::Stepwise<V>>(std::move(value)));
    } else if constexpr (detail::IsVector<V>::value) {
        if (!value.empty()) Add(std::make_unique<detail::Elements<typename V::value_type, typename V::allocator_type>>(std::move(value)));
    } else {
        Add(std::make_unique<detail::Whole<V>>(std::move(value)));
    }
}

// Frees until `budget` has passed (at least one step); answers whether
// anything still waits.
bool ReleaseSome(std::chrono::microseconds budget);
// Frees everything handed over so far (exit).
void ReleaseNow();
// How many parcels wait.
size_t Pending();
} // namespace DeferredRelease
