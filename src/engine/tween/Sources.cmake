# Sources of engine/tween.
target_sources(kiv_engine_tween PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Ease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TweenChannelIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TweenSystem.cpp
)
