/*
 * Checks how material values are stored, copied, shared by name and filled from JSON. A property
 * block holds typed values by name, a material carries such values beside its shader, and the
 * library hands out one shared material per name. Loading writes into materials that already
 * exist, so holders of a pointer see the new values. Faulty entries are logged with the file name
 * and their place in it, while the rest of the file still loads.
 */
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"

#include <gtest/gtest.h>

namespace {

using engine::Material;
using engine::MaterialLibrary;
using engine::PropertyBlock;
using engine::Vec4;

TEST(PropertyBlock, HoldsOneValuePerNameAndCopiesIntoExistingSlots) {
    PropertyBlock a;
    a.SetColor("_Color", Vec4(1, 0, 0, 1));
    a.SetFloat("_Angle", 30.0f);
    // Setting a name again replaces its value, so the count stays at two.
    a.SetFloat("_Angle", 108.3f);
    EXPECT_EQ(a.Count(), 2u);
    float angle = 0;
    ASSERT_TRUE(a.GetFloat("_Angle", angle));
    EXPECT_FLOAT_EQ(angle, 108.3f);
    Vec4 c;
    EXPECT_FALSE(a.GetColor("_Angle", c)) << "a float is not a colour";
    EXPECT_FALSE(a.GetFloat("_Missing", angle));

    // b starts with more entries than a, so the assignment must also drop what is left over, not
    // just overwrite.
    PropertyBlock b;
    b.SetFloat("_Other", 1.0f);
    b.SetFloat("_Third", 2.0f);
    b.SetFloat("_Fourth", 3.0f);
    b = a;
    EXPECT_EQ(b.Count(), 2u);
    EXPECT_FALSE(b.GetFloat("_Other", angle));
    ASSERT_TRUE(b.GetColor("_Color", c));
    EXPECT_EQ(c, Vec4(1, 0, 0, 1));
    b.Clear();
    EXPECT_TRUE(b.Empty());
    // Clearing the copy leaves the source filled, so the two share no storage.
    EXPECT_FALSE(a.Empty());
}

TEST(Material, MainColourIsTheColorPropertyAndClonesAreIndependent) {
    Material m("Body", "lit");
    m.SetColor("_Color", Vec4(0, 1, 0, 1));
    EXPECT_EQ(m.Color(), Vec4(0, 1, 0, 1));
    EXPECT_TRUE(m.HasProperty("_Color"));
    m.SetFloat("_Glossiness", 0.7f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    // The second argument is the fallback returned when the property is missing.
    EXPECT_FLOAT_EQ(m.GetFloat("_Nope", -1.0f), -1.0f);
    // A clone keeps the shader but gets its own id and its own values, so changing it does not
    // reach the source.
    auto copy = m.Clone("Body (copy)");
    copy->SetFloat("_Glossiness", 0.1f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    EXPECT_NE(copy->Id(), m.Id());
    EXPECT_EQ(copy->Shader(), "lit");
}

TEST(MaterialLibrary, SharesMaterialsByNameAndReadsFiles) {
    MaterialLibrary lib;
    auto food = lib.GetOrCreate("Food_1");
    EXPECT_EQ(lib.GetOrCreate("Food_1"), food);
    // Get only looks up: an unknown name gives null and creates nothing.
    EXPECT_EQ(lib.Get("Food_2"), nullptr);

    engine::LogCapture capture;
    const char* file = R"({ "materials": [
        { "name": "Food_1", "shader": "unlit", "color": "#FF0000", "floats": { "_Glossiness": 0.5 } },
        { "name": "Ring", "shader": "ring", "colors": { "_BackColor": "#00000040" }, "transparent": true },
        { "shader": "lit" },
        { "name": "Bad", "floats": { "_X": "high" }, "color": 7 }
    ] })";
    // Three of the four entries count. The one without a name is dropped, while "Bad" still counts
    // although both its fields are rejected.
    EXPECT_EQ(lib.Load(file, "materials.json"), 3);
    // The file fills the material renderers already hold.
    EXPECT_EQ(food->Shader(), "unlit");
    EXPECT_EQ(food->Color(), Vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(food->GetFloat("_Glossiness"), 0.5f);
    auto ring = lib.Get("Ring");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->Transparent());
    // The last two of eight hex digits are alpha: 0x40 is 64, and 64 / 255 is about 0.251.
    EXPECT_NEAR(ring->GetColor("_BackColor").w, 0x40 / 255.0f, 1e-6f);
    EXPECT_TRUE(
        capture.Contains("materials.json: /materials/2: a material needs a \"name\"", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("materials.json: /materials/3", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("'_X' is not a number"));
    EXPECT_EQ(lib.Get("Bad")->Color(), Vec4(1)) << "a bad colour keeps the default";

    // A "materials" value that is not an array, like text that does not parse, loads nothing,
    // returns 0 and logs the file name.
    EXPECT_EQ(lib.Load("{ \"materials\": 3 }", "broken.json"), 0);
    EXPECT_TRUE(capture.Contains("broken.json: a materials file needs a \"materials\" array"));
    EXPECT_EQ(lib.Load("{ nope", "syntax.json"), 0);
    EXPECT_TRUE(capture.Contains("syntax.json"));
}

}  // namespace
