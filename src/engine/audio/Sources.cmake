# Sources of engine/audio: sound output through OpenAL Soft and WAV reading.
target_sources(kiv_engine_audio PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Wav.cpp
)
target_link_libraries(kiv_engine_audio PRIVATE PkgConfig::OPENAL)
