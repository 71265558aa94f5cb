# Sources of engine/physics.
target_sources(kiv_engine PRIVATE
)
