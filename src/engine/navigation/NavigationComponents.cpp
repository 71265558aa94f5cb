/*
 * Binds three component types to string names in the factory passed in; the component headers stay
 * here, so callers need just a forward-declared factory.
 */
#include "engine/navigation/NavigationComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/navigation/CharacterMovement.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"

namespace engine {

void RegisterNavigationComponents(ComponentFactory& factory) {
    factory.Register<NavMeshSurface>("NavMeshSurface");
    factory.Register<NavMeshObstacle>("NavMeshObstacle");
    factory.Register<CharacterMovement>("CharacterMovement");
}

}  // namespace engine
