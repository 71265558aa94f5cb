// A callable kept inside the object itself, never on the heap: for callbacks stored and called
// during play (a tween's completion, its getter and setter), where std::function would allocate
// for any capture bigger than two pointers. A callable that does not fit is a compile error, so
// the cost is seen where the callback is written.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t Capacity = 48>
class InplaceFunction;

template <typename R, typename... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, F&, Args...>)
        InplaceFunction(F&& f) {  // NOLINT(google-explicit-constructor): stands in for std::function
        using Stored = std::decay_t<F>;
        static_assert(sizeof(Stored) <= Capacity, "the callable's captures do not fit: capture less");
        static_assert(alignof(Stored) <= alignof(std::max_align_t), "the callable is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<Stored>,
                      "the callable must move without throwing");
        if constexpr (requires { static_cast<bool>(f); } && !std::is_class_v<Stored>) {
            if (!f) return;  // a null function pointer stays empty, as with std::function
        }
        ::new (static_cast<void*>(m_storage)) Stored(std::forward<F>(f));
        m_ops = &kOps<Stored>;
    }

    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return m_ops != nullptr; }
    R operator()(Args... args) const { return m_ops->invoke(m_storage, std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*moveTo)(void* from, void* to);  // move-constructs at `to` and destroys `from`
        void (*destroy)(void*);
    };
    template <typename F>
    static constexpr Ops kOps{
        [](void* p, Args&&... args) -> R { return (*static_cast<F*>(p))(std::forward<Args>(args)...); },
        [](void* from, void* to) {
            ::new (to) F(std::move(*static_cast<F*>(from)));
            static_cast<F*>(from)->~F();
        },
        [](void* p) { static_cast<F*>(p)->~F(); },
    };

    void Reset() {
        if (m_ops) m_ops->destroy(m_storage);
        m_ops = nullptr;
    }
    void MoveFrom(InplaceFunction& other) {
        if (!other.m_ops) return;
        other.m_ops->moveTo(other.m_storage, m_storage);
        m_ops = other.m_ops;
        other.m_ops = nullptr;
    }

    const Ops* m_ops = nullptr;
    alignas(std::max_align_t) mutable unsigned char m_storage[Capacity];
};

}  // namespace engine
