// stb's rectangle packing, which Debian's Dear ImGui library leaves to its user (it links
// against the system stb) for the debug console's font atlas.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
