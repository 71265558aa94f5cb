# Sources of kiv/racers.
target_sources(kiv_game PRIVATE
)
