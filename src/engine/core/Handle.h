// Weak handle to an object owned elsewhere (a scene object, a component, or an interface that a
// component offers). Get() is null once the target is destroyed; it never dangles.
#pragma once

#include "engine/core/Assert.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // T derives from Object.
    template <typename U, typename = decltype(static_cast<const Object*>(static_cast<U*>(nullptr)))>
    Handle(U* target) : m_life(target ? target->Life() : nullptr), m_ptr(target) {}
    // T is an interface offered by `owner` (which keeps `target` alive as long as it lives).
    Handle(T* target, const Object& owner) : m_life(target ? owner.Life() : nullptr), m_ptr(target) {}
    template <typename U>
    Handle(const Handle<U>& other) : m_life(other.LifeBlock()), m_ptr(other.Raw()) {}

    T* Get() const { return (m_life && m_life->object) ? m_ptr : nullptr; }
    // Dereferencing promises the target is alive; ask Get() or IsAlive() where it may not be.
    T* operator->() const {
        T* target = Get();
        KIV_ASSERT(target != nullptr);
        return target;
    }
    T& operator*() const {
        T* target = Get();
        KIV_ASSERT(target != nullptr);
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        m_life.reset();
        m_ptr = nullptr;
    }

    // Two handles are equal when they name the same target, dead or alive.
    template <typename U>
    bool operator==(const Handle<U>& other) const {
        return m_life == other.LifeBlock() &&
               static_cast<const void*>(m_ptr) == static_cast<const void*>(other.Raw());
    }
    bool Is(const T* target) const { return target && Get() == target; }

    const std::shared_ptr<detail::LifeBlock>& LifeBlock() const { return m_life; }
    T* Raw() const { return m_ptr; }

private:
    std::shared_ptr<detail::LifeBlock> m_life;
    T* m_ptr = nullptr;
};

}  // namespace engine
