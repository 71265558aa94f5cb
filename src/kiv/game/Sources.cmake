# Sources of kiv/game.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Constant.cpp
)
