# Sources of kiv/debug.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutoPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Debugging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelRecorder.cpp
)
