# Tests of engine/gl: the Renderer's draw lists and frames drawn off-screen.
target_sources(kiv_engine_gl_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DrawListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderSmokeTest.cpp
)
