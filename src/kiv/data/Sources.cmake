# Sources of kiv/data.
target_sources(kiv_game PRIVATE
)
