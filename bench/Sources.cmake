# Benchmark sources, one file per area.
target_sources(kivrace-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavigationBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelLoopBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WholeLevelBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataTableBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneReadBench.cpp
)
