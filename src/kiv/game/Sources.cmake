# Sources of kiv/game.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Constant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontAsset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameSetting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelGame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelSceneManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MathUtility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageIndexComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserSetting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/procedure/Procedures.cpp
)
