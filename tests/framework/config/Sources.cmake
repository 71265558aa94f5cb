# Tests of framework/config.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConfigServiceTest.cpp
)
