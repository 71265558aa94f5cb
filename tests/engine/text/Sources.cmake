# Tests of engine/text.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FontTest.cpp
)
