# Sources of kiv/debug.
target_sources(kiv_game PRIVATE
)
