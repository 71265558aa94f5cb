# Tests of engine/ui.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EventSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JoystickTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIConversionsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UILayoutTest.cpp
)
