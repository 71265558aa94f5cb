# Tests of engine/physics.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColliderFieldsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RaycastTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestingGridTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigidBodyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriggerContactTest.cpp
)
