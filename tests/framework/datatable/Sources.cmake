# Tests of framework/datatable.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ByteReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataRowTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataTableServiceTest.cpp
)
