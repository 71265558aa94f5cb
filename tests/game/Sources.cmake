# Tests of game.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BadFilesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataRowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FoodsAndRacersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayGoldenTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameFlowPartsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KivFSMTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelLoopTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RacerStatesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FinishlineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialsEffectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServicesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundAndSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoorsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckpointsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BricksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormsLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenFramingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SteadyFrameAllocationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BakedNavigationTest.cpp
)
target_link_libraries(kiv_game_tests PRIVATE kiv_allocation_counter)
