# Tests of engine/platform.
target_sources(kiv_engine_gl_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
)
