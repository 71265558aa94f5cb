# Tests of engine/navigation.
target_sources(kiv_engine_tests PRIVATE
)
