# Tests of engine/ui.
target_sources(kiv_engine_tests PRIVATE
)
