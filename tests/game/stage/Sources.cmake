# Tests of kiv/stage.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BricksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckpointsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoorsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EggShellFlightTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FinishlineTest.cpp
)
