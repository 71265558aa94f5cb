# Sources of engine/platform.
target_sources(kiv_engine PRIVATE
)
