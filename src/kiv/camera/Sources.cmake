# Sources of kiv/camera.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraViewPortSettingSo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Camerafollow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameViewPortComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenFraming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewPortComponent.cpp
)
