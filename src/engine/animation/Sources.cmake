# Sources of engine/animation.
target_sources(kiv_engine_animation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AnimationClip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationComponents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Animator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ragdoll.cpp
)
