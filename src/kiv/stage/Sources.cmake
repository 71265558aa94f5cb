# Sources of kiv/stage.
target_sources(kiv_game PRIVATE
)
