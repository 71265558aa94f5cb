// The debug console's ImGui builds its font atlas with stb's TrueType reader and rectangle
// packer from engine/text; built against mismatched packers it crashed on the first frame the
// console showed. The atlas is made on the CPU, so no window is needed.
#include <gtest/gtest.h>
#include <imgui.h>

namespace {

TEST(ConsoleFont, ImGuiBuildsItsFontAtlasWithTheEnginesStb) {
    ImGuiContext* context = ImGui::CreateContext();
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    ASSERT_TRUE(fonts.Build());
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsAlpha8(&pixels, &width, &height);
    EXPECT_NE(pixels, nullptr);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    ImGui::DestroyContext(context);
}

}  // namespace
