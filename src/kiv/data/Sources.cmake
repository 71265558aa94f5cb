# Sources of kiv/data.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ContactInterfaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataRowTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DRCurveRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DRLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Entity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EntityDataFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedTypes.cpp
)
