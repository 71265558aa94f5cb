# Tests of engine/animation.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AnimatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PutOffPoseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RagdollTest.cpp
)
