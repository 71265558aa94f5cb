# Sources of engine/render.
target_sources(kiv_engine PRIVATE
)
