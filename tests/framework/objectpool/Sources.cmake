# Tests of framework/objectpool.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPoolTest.cpp
)
