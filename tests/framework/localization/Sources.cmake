# Tests of framework/localization.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LocalizationServiceTest.cpp
)
