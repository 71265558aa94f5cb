# Sources of kiv/ui.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CommonButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HUDComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KivCanvasScaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplashView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UGuiForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIExtension.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatManager.cpp
)
