#include "kiv/stage/FinshlineComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleEffect.h"
#include "kiv/game/DataManager.h"

#include <vector>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Finshline"};

// Starts the effects that are not emitting yet; the ones that woke with their node (play on
// awake) are already on their way and a Play would only restart them.
void PlayParticles(const engine::GameObject& object, bool children) {
    std::vector<engine::ParticleEffect*> effects;
    if (children) {
        object.GetComponentsInChildren(effects);
    } else {
        object.GetComponents(effects);
    }
    for (engine::ParticleEffect* effect : effects)
        if (!effect->IsEmitting()) effect->Play();
}
}  // namespace

void FinshlineComponent::Start() {
    engine::GameObject& self = GetGameObject();
    _fxNode = engine::Handle<engine::GameObject>(self.ChildCount() > 0 ? self.GetChild(0) : nullptr);
    if (engine::GameObject* fx = _fxNode.Get()) {
        fx->SetActive(false);
    } else {
        s_log.Warn("The finish line '{}' has no fireworks node (its first child).", self.Name());
    }
    if (DataManager* data = DataManager::Instance())
        data->FinshlineComponent = engine::Handle<engine::Component>(this);
}

void FinshlineComponent::CollideFadeBack() {
    if (engine::GameObject* fx = _fxNode.Get()) {
        // The fireworks light once: racers crossing after the first find them lit.
        if (fx->ActiveSelf()) return;
        fx->SetActive(true);
        PlayParticles(*fx, true);
    } else {
        PlayParticles(GetGameObject(), false);
    }
}

}  // namespace KivSpace
