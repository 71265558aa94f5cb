# Sources of engine/render: the scene side of drawing (what is drawn, and the draw lists built
# from it), without any GL.
target_sources(kiv_engine_render PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawListBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProceduralMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderComponents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrailRenderer.cpp
)
