# Tests of app.
target_sources(kiv_game_tests PRIVATE
)
