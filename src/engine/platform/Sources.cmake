# Sources of engine/platform: the window, the off-screen context and the debug console.
target_sources(kiv_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DebugConsole.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlfwKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OffscreenContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
)

# Dear ImGui's GLFW and OpenGL 3 back ends come as sources with Debian's package; they are
# built here against epoxy's GL entry points.
set(KIV_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
target_sources(kiv_engine PRIVATE
  ${KIV_IMGUI_BACKENDS}/imgui_impl_glfw.cpp
  ${KIV_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp
)
set_source_files_properties(
  ${KIV_IMGUI_BACKENDS}/imgui_impl_glfw.cpp
  ${KIV_IMGUI_BACKENDS}/imgui_impl_opengl3.cpp
  PROPERTIES
    COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_LOADER_CUSTOM
    COMPILE_OPTIONS "-include;epoxy/gl.h;-w")
target_include_directories(kiv_engine PRIVATE ${IMGUI_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}/backends)

find_library(EGL_LIBRARY EGL REQUIRED)
target_link_libraries(kiv_engine PRIVATE PkgConfig::GLFW PkgConfig::EPOXY ${IMGUI_LIBRARY} ${EGL_LIBRARY})
