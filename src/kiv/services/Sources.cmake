# Sources of kiv/services.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ADHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonlJournal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KivGameAnalytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KivSound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NativeComponent.cpp
)
