# Sources of engine/gl: the OpenGL 3.3 back end (programs, buffers, textures, render targets)
# and the Renderer system that submits the scene side's draw lists to it.
target_sources(kiv_engine_gl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GpuRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StbImage.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StbImage.cpp PROPERTIES COMPILE_OPTIONS "-w")
target_link_libraries(kiv_engine_gl PRIVATE PkgConfig::EPOXY)
