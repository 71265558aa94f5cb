# Tests of kiv/ui.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormsLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HudTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialsEffectsTest.cpp
)
