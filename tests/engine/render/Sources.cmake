# Tests of engine/render.
target_sources(kiv_engine_tests PRIVATE
)
