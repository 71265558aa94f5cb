// Registers the physics components with a component factory, under their class names:
// "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider" and "RigidBody".
#pragma once

namespace engine {

class ComponentFactory;

void RegisterPhysicsComponents(ComponentFactory& factory);

}  // namespace engine
