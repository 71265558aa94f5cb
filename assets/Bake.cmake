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
