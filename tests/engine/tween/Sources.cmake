# Tests of engine/tween.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TweenTest.cpp
)
