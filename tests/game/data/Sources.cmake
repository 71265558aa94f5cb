# Tests of kiv/data.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityDataTest.cpp
)
