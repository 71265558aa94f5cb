# Tests of engine/platform.
target_sources(kiv_engine_gl_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleFontTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
)
target_include_directories(kiv_engine_gl_tests PRIVATE ${IMGUI_INCLUDE_DIR})
