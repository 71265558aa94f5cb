# Sources of engine/tween.
target_sources(kiv_engine PRIVATE
)
