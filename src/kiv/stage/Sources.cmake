# Sources of kiv/stage.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DoublyDoorManager.cpp
)
