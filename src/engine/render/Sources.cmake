# Sources of engine/render.
target_sources(kiv_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawListBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GpuRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProceduralMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StbImplementations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrailRenderer.cpp
)
# The distance-field font atlas is built at start-up; unoptimised stb code makes that slow.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StbImplementations.cpp PROPERTIES COMPILE_OPTIONS "-O2;-w")
