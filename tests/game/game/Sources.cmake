# Tests of kiv/game.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BadFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BakedNavigationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameFlowPartsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KivFSMTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelLoopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlacedTransformTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayGoldenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SteadyFrameAllocationTest.cpp
)
