# Tests of engine/gl: frames drawn off-screen.
target_sources(kiv_engine_gl_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RenderSmokeTest.cpp
)
