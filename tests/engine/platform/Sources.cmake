# Tests of engine/platform.
target_sources(kiv_engine_tests PRIVATE
)
