# Sources of engine/animation.
target_sources(kiv_engine PRIVATE
)
