# Sources of kiv/racers.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LevelProgressEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMachines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerRenderEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerUIEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RacerKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RacerShow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyPlayerEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/CheckState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/CombatStates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/EndStates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/EscapPursuitStates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/FindFoodsState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/IdleStates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/states/RunStates.cpp
)
