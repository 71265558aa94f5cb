// The one translation unit that compiles stb's TrueType reader, for the font's metrics and its
// distance-field atlas, together with the rectangle packer it packs glyphs with. Debian's Dear
// ImGui library links against both (it uses the system stb) and hands a packing context made by
// stbtt_PackBegin to stbrp_pack_rects: built apart, the reader would use its own smaller
// packer's context and ImGui's font atlas would crash. Built with optimisation even in debug
// builds (see Sources.cmake): the distance-field generation is several times slower without it.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
