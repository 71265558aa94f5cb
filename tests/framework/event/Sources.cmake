# Tests of framework/event.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EventServiceTest.cpp
)
