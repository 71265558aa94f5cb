# Tests of framework/sound.
target_sources(kiv_framework_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SoundOutputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundServiceTest.cpp
)
