# Tests of engine/core.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AssertTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebugConsoleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InplaceFunctionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutsideInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneGraphTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTextCacheTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformTest.cpp
)
