# Tests of engine/tween.
target_sources(kiv_engine_tests PRIVATE
)
