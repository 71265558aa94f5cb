# Sources of kiv/camera.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Camerafollow.cpp
)
