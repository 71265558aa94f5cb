# Bakes every data table's text form into its byte form under the build's asset folder, where the
# resource service finds "Assets/GameMain/DataTables/<name>.bytes".
set(KIV_DATA_TABLES
  CameraScale
  Entity
  Level
  Player
  PlayerLevel
  PlayerRenderLevel
  PlayerRenderMoveSpeed
  PlayerRenderScale
  RenderMat
  UIForm
)

set(kiv_baked_tables)
foreach(table IN LISTS KIV_DATA_TABLES)
  set(text ${CMAKE_CURRENT_LIST_DIR}/DataTables/${table}.txt)
  set(bytes ${PROJECT_BINARY_DIR}/assets/DataTables/${table}.bytes)
  add_custom_command(
    OUTPUT ${bytes}
    COMMAND kiv-tablebake ${text} ${bytes} --name ${table}
    DEPENDS ${text} kiv-tablebake
    COMMENT "Baking data table ${table}"
    VERBATIM)
  list(APPEND kiv_baked_tables ${bytes})
endforeach()

add_custom_target(kiv_data_tables DEPENDS ${kiv_baked_tables})
add_dependencies(kiv_assets kiv_data_tables)

# Bakes each level scene's navigation mesh beside it under the build's asset folder, where the
# level reader finds "Assets/GameMain/Scenes/<level>.navmesh".
# Every level scene the generator writes, so that a new level is baked without a list to keep.
file(GLOB kiv_level_scene_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Scenes/Level_*.scene)
set(KIV_LEVEL_SCENES)
foreach(file IN LISTS kiv_level_scene_files)
  get_filename_component(level ${file} NAME_WE)
  list(APPEND KIV_LEVEL_SCENES ${level})
endforeach()

set(kiv_baked_navmeshes)
foreach(level IN LISTS KIV_LEVEL_SCENES)
  set(scene ${CMAKE_CURRENT_LIST_DIR}/Scenes/${level}.scene)
  set(navmesh ${PROJECT_BINARY_DIR}/assets/Scenes/${level}.navmesh)
  add_custom_command(
    OUTPUT ${navmesh}
    COMMAND kiv-navbake ${scene} ${navmesh} --asset-path Assets/GameMain/Scenes/${level}.scene
    DEPENDS ${scene} kiv-navbake
    COMMENT "Baking the navigation mesh of ${level}"
    VERBATIM)
  list(APPEND kiv_baked_navmeshes ${navmesh})
endforeach()

add_custom_target(kiv_navmeshes DEPENDS ${kiv_baked_navmeshes})
add_dependencies(kiv_assets kiv_navmeshes)
