# Sources of kiv/services.
target_sources(kiv_game PRIVATE
)
