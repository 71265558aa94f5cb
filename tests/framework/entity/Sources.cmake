# Tests of framework/entity.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EntityServiceTest.cpp
)
