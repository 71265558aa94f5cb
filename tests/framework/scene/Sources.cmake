# Tests of framework/scene.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SceneServiceTest.cpp
)
