# Tool targets.

# kiv-tablebake: text data tables -> byte tables, through the game's row classes (assets/Bake.cmake).
add_executable(kiv-tablebake)
target_link_libraries(kiv-tablebake PRIVATE kiv::game CLI11::CLI11 kiv_warnings)
target_sources(kiv-tablebake PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tablebake/Main.cpp
)
