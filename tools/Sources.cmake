# Tool targets.

# kiv-tablebake: text data tables -> byte tables, through the game's row classes (assets/Bake.cmake).
add_executable(kiv-tablebake)
target_link_libraries(kiv-tablebake PRIVATE kiv::game CLI11::CLI11 kiv_warnings)
target_sources(kiv-tablebake PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tablebake/Main.cpp
)

# kiv-navbake: a level scene's walkable ground -> its baked navigation mesh (assets/Bake.cmake).
add_executable(kiv-navbake)
target_link_libraries(kiv-navbake PRIVATE kiv::engine CLI11::CLI11 kiv_warnings)
target_sources(kiv-navbake PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/navbake/Main.cpp
)
