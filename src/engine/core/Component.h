// Base of every behaviour attached to a scene object. The engine calls, in this order over a
// component's life: Awake (once, the first time its object is active), OnEnable, Start (once,
// before its first update), then every frame Update and LateUpdate and every physics step
// FixedUpdate while it is enabled and its object active, OnDisable when either goes off, and
// OnDestroy once when it or its object is destroyed.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    // Which per-frame calls a component takes. Components that never update (markers, static
    // colliders, thousands of foods) clear these so the engine does not call empty hooks.
    enum Tick : uint8_t {
        kTickNone = 0,
        kTickUpdate = 1,
        kTickLateUpdate = 2,
        kTickFixedUpdate = 4,
        kTickAll = 7
    };

    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions do nothing and tell the engine so: a component that does not override
    // one is dropped from that tick list after its first call, so thousands of colliders,
    // renderers and markers cost nothing per frame.
    virtual void Update(float dt);
    virtual void LateUpdate(float dt);
    virtual void FixedUpdate(float dt);
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Trigger contacts of this object's colliders (delivered by the physics world). Like the
    // ticks, the base versions note that they are not overridden, and the world stops calling
    // them: most objects that touch triggers (foods by the thousand) handle no trigger event.
    // An override must not call the base version.
    enum TriggerKind : uint8_t { kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4 };
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnTriggerStay(Collider& other);
    virtual void OnTriggerExit(Collider& other);
    // False once the base version of that trigger hook was called: the component ignores it.
    bool MayHandleTrigger(TriggerKind kind) const { return (m_unusedTriggers & kind) == 0; }

    // Reads the component's fields from a scene or prefab file.
    virtual void Read(const Fields& /*fields*/) {}

    // Timed routines end when this component is disabled or its object deactivated or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    uint8_t TickMask() const { return m_tickMask; }

protected:
    // Call from the constructor only.
    void SetTickMask(uint8_t mask) { m_tickMask = mask; }

private:
    friend class Engine;
    friend class GameObject;
    friend class ObjectReader;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // enabled, object active, hooks run: registered for ticks
    bool m_destroyed = false;
    uint8_t m_tickMask = kTickAll;
    uint8_t m_unusedTicks = kTickNone;  // base hooks that were called, so are not overridden
    uint8_t m_unusedTriggers = 0;       // the same for the trigger hooks
    int m_tickSlot[3] = {-1, -1, -1};
};

}  // namespace engine
