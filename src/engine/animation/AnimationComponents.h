// Registers the animation components ("Animator", "LegacyAnimation", "Ragdoll") with a
// component factory so scene and entity files can name them.
#pragma once

namespace engine {

class ComponentFactory;

void RegisterAnimationComponents(ComponentFactory& factory);

}  // namespace engine
