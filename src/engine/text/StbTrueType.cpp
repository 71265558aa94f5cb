// The one translation unit that compiles stb's TrueType reader, for the font's metrics and its
// distance-field atlas; Debian's Dear ImGui library links against it too (it uses the system
// stb). Built with optimisation even in debug builds (see Sources.cmake): the distance-field
// generation is several times slower without it.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
