# Tests of framework/setting.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsKillTest.cpp
)
