// Base of everything that lives in a scene (objects and components). Each owns a small life
// block that weak handles share: when the object is destroyed the block forgets it, so a handle
// can always tell whether its target still exists, even after the memory is gone.
#pragma once

#include <memory>

namespace engine {

class Object;

namespace detail {
struct LifeBlock {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object() : m_life(std::make_shared<detail::LifeBlock>(detail::LifeBlock{this})) {}
    virtual ~Object() { m_life->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the object is destroyed (its memory is freed later, at the end of
    // the frame), so handles stop answering at once.
    bool IsAlive() const { return m_life->object != nullptr; }
    const std::shared_ptr<detail::LifeBlock>& Life() const { return m_life; }

protected:
    void MarkDestroyed() { m_life->object = nullptr; }

private:
    std::shared_ptr<detail::LifeBlock> m_life;
};

}  // namespace engine
