# Sources of kiv/stage.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BrickComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckPlayerEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Checkpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoorEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoublyDoorManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EggShell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FinshlineComponent.cpp
)
