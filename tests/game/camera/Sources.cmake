# Tests of kiv/camera.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenFramingTest.cpp
)
