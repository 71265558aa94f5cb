/*
 * Scene and entity files reach these component classes through the names registered here, so
 * changing a string breaks the files that use it.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/animation/LegacyAnimation.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/ComponentFactory.h"

namespace engine {

void RegisterAnimationComponents(ComponentFactory& factory) {
    factory.Register<Animator>("Animator");
    factory.Register<LegacyAnimation>("LegacyAnimation");
    factory.Register<Ragdoll>("Ragdoll");
}

}  // namespace engine
