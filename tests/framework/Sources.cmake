# Tests of framework.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EventServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsKillTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ByteReaderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataRowTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataTableServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalizationServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcedureServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjectPoolTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundServiceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundOutputTest.cpp
)
