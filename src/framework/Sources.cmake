# Sources of the framework layer, one block per service folder.
target_sources(kiv_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/event/EventService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource/PrefabCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource/ResourceService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datatable/ByteReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datatable/DataRowText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datatable/DataTableFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datatable/DataTableService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/ConfigService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setting/SettingService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setting/UserDataDirectory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/localization/LocalizationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Framework.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity/EntityLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity/EntityService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/procedure/ProcedureService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/SceneService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sound/SoundService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui/UIFormLogic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui/UIService.cpp
)
