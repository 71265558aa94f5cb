# Sources of engine/platform: the window, the off-screen context and the debug console's
# window.
target_sources(kiv_engine_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DebugConsoleView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlfwKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OffscreenContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
)

# Dear ImGui's GLFW and OpenGL 3 back ends come as sources with Debian's package; they are
# built here against epoxy's GL entry points.
set(KIV_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
target_sources(kiv_engine_platform PRIVATE
  ${KIV_IMGUI_BACKENDS}/imgui_impl_glfw.cpp
  ${KIV_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp
)
set_source_files_properties(
  ${KIV_IMGUI_BACKENDS}/imgui_impl_glfw.cpp
  ${KIV_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp
  PROPERTIES
    COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_LOADER_CUSTOM
    COMPILE_OPTIONS "-include;epoxy/gl.h;-w")
target_include_directories(kiv_engine_platform PRIVATE ${IMGUI_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}/backends)

find_library(EGL_LIBRARY EGL REQUIRED)
# ImGui's library takes stb's TrueType reader and rectangle packer from engine/text, so that
# comes after it on the link line.
target_link_libraries(kiv_engine_platform PRIVATE PkgConfig::GLFW PkgConfig::EPOXY
  ${IMGUI_LIBRARY} kiv_engine_text ${EGL_LIBRARY})
