# Sources of kiv/foods.
target_sources(kiv_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FlyTrailEntity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Foods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FoodsEntity.cpp
)
