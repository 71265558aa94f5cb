// The one translation unit that compiles the stb libraries the renderer uses: TrueType for the
// font atlas, image reading for textures and image writing for screenshots; rectangle packing
// too, which Debian's Dear ImGui library leaves to its user (it links against the system stb). Built with
// optimisation even in debug builds (see Sources.cmake): the distance-field generation is
// several times slower without it.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
