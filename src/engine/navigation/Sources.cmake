# Sources of engine/navigation.
target_sources(kiv_engine_navigation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CharacterMovement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LonePolygonIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavigationComponents.cpp
)
