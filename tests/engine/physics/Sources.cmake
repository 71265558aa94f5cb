# Tests of engine/physics.
target_sources(kiv_engine_tests PRIVATE
)
