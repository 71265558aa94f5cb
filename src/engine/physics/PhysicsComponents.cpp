/*
 * Gives the factory a string name for each of five component types, four colliders and a rigid
 * body; including their headers here spares callers from depending on the concrete classes.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents(ComponentFactory& factory) {
    factory.Register<BoxCollider>("BoxCollider");
    factory.Register<SphereCollider>("SphereCollider");
    factory.Register<CapsuleCollider>("CapsuleCollider");
    factory.Register<MeshCollider>("MeshCollider");
    factory.Register<RigidBody>("RigidBody");
}

}  // namespace engine
