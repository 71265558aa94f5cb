# Tests of game.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BadFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FoodsAndRacersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameFlowPartsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KivFSMTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelLoopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RacerStatesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FinishlineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialsEffectsTest.cpp
)
