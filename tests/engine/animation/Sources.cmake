# Tests of engine/animation.
target_sources(kiv_engine_tests PRIVATE
)
