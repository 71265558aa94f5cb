# Tests of app.
target_sources(kiv_app_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OptionsTest.cpp
)
