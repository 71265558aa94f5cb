# Tests of framework/ui.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UIServiceTest.cpp
)
