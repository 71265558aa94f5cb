// Registers the navigation components with a component factory, under their class names:
// "NavMeshSurface", "NavMeshObstacle" and "CharacterMovement".
#pragma once

namespace engine {

class ComponentFactory;

void RegisterNavigationComponents(ComponentFactory& factory);

}  // namespace engine
