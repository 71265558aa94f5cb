# Tests of engine/navigation.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CharacterMovementTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavMeshShortcutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavMeshTest.cpp
)
