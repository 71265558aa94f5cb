# Tests of framework/resource.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResourceServiceTest.cpp
)
