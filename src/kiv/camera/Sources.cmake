# Sources of kiv/camera.
target_sources(kiv_game PRIVATE
)
