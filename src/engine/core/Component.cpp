#include "engine/core/Component.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

void Component::Update(float) {
    m_unusedTicks |= kTickUpdate;
}
void Component::LateUpdate(float) {
    m_unusedTicks |= kTickLateUpdate;
}
void Component::FixedUpdate(float) {
    m_unusedTicks |= kTickFixedUpdate;
}
void Component::OnTriggerEnter(Collider&) {
    m_unusedTriggers |= kTriggerEnter;
}
void Component::OnTriggerStay(Collider&) {
    m_unusedTriggers |= kTriggerStay;
}
void Component::OnTriggerExit(Collider&) {
    m_unusedTriggers |= kTriggerExit;
}

// Only a component made on an object (AddComponent, a file) has these; asking one made on its
// own is a mistake of the caller.
Transform& Component::GetTransform() const {
    KIV_ASSERT(m_gameObject != nullptr);
    return m_gameObject->GetTransform();
}

Engine& Component::GetEngine() const {
    KIV_ASSERT(m_gameObject != nullptr);
    return m_gameObject->GetEngine();
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_gameObject && m_gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_gameObject || m_gameObject->m_constructing || m_destroyed) return;
    if (enabled && m_gameObject->ActiveInHierarchy() && !m_live) {
        GetEngine().OnBecameLive(*this);
    } else if (!enabled && m_live) {
        GetEngine().OnLeftLive(*this);
    }
}

void Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) return;  // a routine of an inactive component would never run
    GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetEngine().Routines().StopOwnedBy(*this);
}

}  // namespace engine
