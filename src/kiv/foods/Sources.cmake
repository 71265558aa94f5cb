# Sources of kiv/foods.
target_sources(kiv_game PRIVATE
)
