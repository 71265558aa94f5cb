# Tests of framework/procedure.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProcedureServiceTest.cpp
)
