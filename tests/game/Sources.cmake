# The game's tests count allocations (see src/app/AllocationCounter).
target_link_libraries(kiv_game_tests PRIVATE kiv_allocation_counter)
