# Sources of kiv/ui.
target_sources(kiv_game PRIVATE
)
