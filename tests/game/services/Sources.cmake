# Tests of kiv/services.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ServicesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundAndSettingsTest.cpp
)
