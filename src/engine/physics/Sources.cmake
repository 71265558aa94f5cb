# Sources of engine/physics.
target_sources(kiv_engine_physics PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BoxCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsComponents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestingGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigidBody.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SphereCollider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriggerPairs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldBodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldBroadPhase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldColliders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldContacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldQueries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldSync.cpp
)
target_link_libraries(kiv_engine_physics PUBLIC bullet::bullet recast::recast)
