# Tests of engine/render.
target_sources(kiv_engine_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawnSpinTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProceduralMeshTest.cpp
)
