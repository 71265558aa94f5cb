# Tests of kiv/racers.
target_sources(kiv_game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FoodsAndRacersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RacerStatesTest.cpp
)
