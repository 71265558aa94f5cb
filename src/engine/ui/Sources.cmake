# Sources of engine/ui.
target_sources(kiv_engine PRIVATE
)
