// A material: the shader that draws a surface, its main colour ("_Color"), an optional texture
// and named float and colour properties the shader reads. Materials are shared: every renderer
// that holds the same material draws with the same values (and can be batched with the others).
// A PropertyBlock overrides properties for one renderer without touching the shared material.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fields;

// One named shader value: a float (only x used) or a colour.
struct MaterialProperty {
    enum class Kind : uint8_t { Float, Color };
    std::string name;
    Kind kind = Kind::Float;
    Vec4 value{0.0f};
};

// Per-renderer overrides. Names are short ("_Color", "_Angle"), so copying a block each frame
// stays inside the strings' small buffers and allocates nothing once the block has its entries.
class PropertyBlock {
public:
    void SetColor(std::string_view name, const Vec4& color) {
        Set(name, MaterialProperty::Kind::Color, color);
    }
    void SetFloat(std::string_view name, float value) {
        Set(name, MaterialProperty::Kind::Float, Vec4(value, 0, 0, 0));
    }
    bool GetColor(std::string_view name, Vec4& out) const;
    bool GetFloat(std::string_view name, float& out) const;
    bool Empty() const { return m_count == 0; }
    void Clear() { m_count = 0; }
    // The entries in use (the vector may hold spare slots past Count()).
    size_t Count() const { return m_count; }
    const MaterialProperty& At(size_t i) const { return m_entries[i]; }

    PropertyBlock() = default;
    PropertyBlock(const PropertyBlock& other) { *this = other; }
    // Reuses this block's slots and string buffers.
    PropertyBlock& operator=(const PropertyBlock& other);

private:
    void Set(std::string_view name, MaterialProperty::Kind kind, const Vec4& value);
    std::vector<MaterialProperty> m_entries;
    size_t m_count = 0;
};

class Material {
public:
    explicit Material(std::string name, std::string shader = "lit");

    // Unique for the life of the process (never reused), so draw batches can key on it.
    uint32_t Id() const { return m_id; }
    const std::string& Name() const { return m_name; }

    const std::string& Shader() const { return m_shader; }
    void SetShader(std::string shader) { m_shader = std::move(shader); }

    // The main colour; the same value as the property "_Color".
    const Vec4& Color() const { return m_color; }
    void SetColor(const Vec4& color) { m_color = color; }

    // Asset name of a PNG texture, empty for none.
    const std::string& Texture() const { return m_texture; }
    void SetTexture(std::string texture) { m_texture = std::move(texture); }

    // Transparent materials are blended and drawn after every opaque surface, far to near.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }

    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const Vec4& color);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    Vec4 GetColor(std::string_view name, const Vec4& fallback = Vec4(1.0f)) const;
    bool HasProperty(std::string_view name) const;
    const std::vector<MaterialProperty>& Properties() const { return m_properties; }

    // A new material with the same values (and a new id) under another name.
    std::shared_ptr<Material> Clone(std::string name) const;

    // Reads "shader", "color", "texture", "transparent", "floats" {name: number} and
    // "colors" {name: colour}; bad values are reported through `fields` and skipped.
    void Read(const Fields& fields);

private:
    MaterialProperty* Find(std::string_view name);
    const MaterialProperty* Find(std::string_view name) const;

    uint32_t m_id;
    std::string m_name;
    std::string m_shader;
    Vec4 m_color{1.0f};
    std::string m_texture;
    bool m_transparent = false;
    std::vector<MaterialProperty> m_properties;
};

}  // namespace engine
