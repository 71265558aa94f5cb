# Tests of engine/render.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RenderSmokeTest.cpp
)
