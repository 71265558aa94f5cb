# Sources of engine/text: the font's metrics, layout and glyph atlas, on the CPU, and stb's
# TrueType reader and rectangle packer (which the debug console's ImGui uses too).
target_sources(kiv_engine_text PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StbTrueType.cpp
)
# The distance-field font atlas is built at start-up; unoptimised stb code makes that slow.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StbTrueType.cpp PROPERTIES COMPILE_OPTIONS "-O2;-w")
