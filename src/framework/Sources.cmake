# Sources of the framework layer, one block per service folder.
target_sources(kiv_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/event/EventService.cpp
)
