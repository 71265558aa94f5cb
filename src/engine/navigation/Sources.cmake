# Sources of engine/navigation.
target_sources(kiv_engine PRIVATE
)
