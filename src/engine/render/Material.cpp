/*
 * Stores named float and colour values in two forms: the small override block of one renderer and
 * the shared material itself. Both search their entries linearly by name, and an entry has one
 * kind at a time, so a lookup of the other kind misses. The material keeps "_Color" outside its
 * property list, in m_color, and its colour accessors redirect that name. Reading from a file goes
 * through the same setters, so entries already present are updated, not doubled.
 */
#include "engine/render/Material.h"

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <atomic>

namespace engine {

namespace {
// Atomic, so materials made on different threads still get different ids. Numbering starts at 1.
std::atomic<uint32_t> s_nextMaterialId{1};
constexpr std::string_view kMainColor = "_Color";
}  // namespace

// PropertyBlock ------------------------------------------------------------------------------------

void PropertyBlock::Set(std::string_view name, MaterialProperty::Kind kind, const Vec4& value) {
    // A name occurs at most once among the entries in use; setting it again overwrites both its
    // kind and its value.
    for (size_t i = 0; i < m_count; ++i) {
        if (m_entries[i].name == name) {
            m_entries[i].kind = kind;
            m_entries[i].value = value;
            return;
        }
    }
    // Clear only resets m_count, so a slot past it may be free for reuse. After three entries, a
    // Clear and one Set, the vector still has three slots and m_count is 1.
    if (m_count == m_entries.size()) m_entries.emplace_back();
    MaterialProperty& p = m_entries[m_count++];
    p.name.assign(name);
    p.kind = kind;
    p.value = value;
}

// Leaves `out` untouched when it returns false, so a caller can put its fallback there first.
bool PropertyBlock::GetColor(std::string_view name, Vec4& out) const {
    for (size_t i = 0; i < m_count; ++i) {
        if (m_entries[i].name == name && m_entries[i].kind == MaterialProperty::Kind::Color) {
            out = m_entries[i].value;
            return true;
        }
    }
    return false;
}

bool PropertyBlock::GetFloat(std::string_view name, float& out) const {
    for (size_t i = 0; i < m_count; ++i) {
        if (m_entries[i].name == name && m_entries[i].kind == MaterialProperty::Kind::Float) {
            out = m_entries[i].value.x;
            return true;
        }
    }
    return false;
}

PropertyBlock& PropertyBlock::operator=(const PropertyBlock& other) {
    if (this == &other) return *this;
    // Only grows. Copying 2 entries into a block with 5 slots keeps the 5 slots and sets m_count
    // to 2; the spare slots of the source are not copied.
    if (m_entries.size() < other.m_count) m_entries.resize(other.m_count);
    for (size_t i = 0; i < other.m_count; ++i) {
        m_entries[i].name.assign(other.m_entries[i].name);
        m_entries[i].kind = other.m_entries[i].kind;
        m_entries[i].value = other.m_entries[i].value;
    }
    m_count = other.m_count;
    return *this;
}

// Material -----------------------------------------------------------------------------------------

Material::Material(std::string name, std::string shader)
    : m_id(s_nextMaterialId.fetch_add(1)), m_name(std::move(name)), m_shader(std::move(shader)) {}

// The pointer goes into m_properties, so it is valid only until a property is added. The setters
// therefore take the address anew from emplace_back.
MaterialProperty* Material::Find(std::string_view name) {
    for (auto& p : m_properties)
        if (p.name == name) return &p;
    return nullptr;
}

const MaterialProperty* Material::Find(std::string_view name) const {
    for (const auto& p : m_properties)
        if (p.name == name) return &p;
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
    MaterialProperty* p = Find(name);
    if (!p)
        p = &m_properties.emplace_back(
            MaterialProperty{std::string(name), MaterialProperty::Kind::Float, {}});
    // Setting a float over a colour changes the entry's kind: GetColor for that name then returns
    // its fallback, and GetFloat returns the new value.
    p->kind = MaterialProperty::Kind::Float;
    p->value = Vec4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetColor(std::string_view name, const Vec4& color) {
    // Kept out of m_properties, so Properties() does not list the main colour set here.
    if (name == kMainColor) {
        m_color = color;
        return;
    }
    MaterialProperty* p = Find(name);
    if (!p)
        p = &m_properties.emplace_back(
            MaterialProperty{std::string(name), MaterialProperty::Kind::Color, {}});
    p->kind = MaterialProperty::Kind::Color;
    p->value = color;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const MaterialProperty* p = Find(name);
    return p && p->kind == MaterialProperty::Kind::Float ? p->value.x : fallback;
}

Vec4 Material::GetColor(std::string_view name, const Vec4& fallback) const {
    if (name == kMainColor) return m_color;
    const MaterialProperty* p = Find(name);
    return p && p->kind == MaterialProperty::Kind::Color ? p->value : fallback;
}

bool Material::HasProperty(std::string_view name) const {
    return name == kMainColor || Find(name) != nullptr;
}

// The constructor draws the new id and takes the shader; the other values are copied one by one,
// so a field added to Material has to be added here too.
std::shared_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_shared<Material>(std::move(name), m_shader);
    copy->m_color = m_color;
    copy->m_texture = m_texture;
    copy->m_transparent = m_transparent;
    copy->m_properties = m_properties;
    return copy;
}

void Material::Read(const Fields& fields) {
    fields.Get("shader", m_shader);
    fields.Get("color", m_color);
    fields.Get("texture", m_texture);
    fields.Get("transparent", m_transparent);
    // Adds to or overwrites the present properties; names absent from the file keep their values.
    if (const nlohmann::json* it = fields.Find("floats")) {
        if (!it->is_object()) {
            fields.Error("floats", "expected an object of name: number");
        } else {
            for (auto p = it->begin(); p != it->end(); ++p) {
                if (float value = 0.0f; ToFieldFloat(*p, value)) {
                    SetFloat(p.key(), value);
                } else {
                    fields.Error("floats", "'" + p.key() + "' is not a number within the field range");
                }
            }
        }
    }
    if (const nlohmann::json* it = fields.Find("colors")) {
        if (!it->is_object()) {
            fields.Error("colors", "expected an object of name: colour");
        } else {
            const Fields colors = fields.Child("colors");
            for (auto p = it->begin(); p != it->end(); ++p) {
                Vec4 c{1.0f};
                // A "_Color" key here lands in m_color and so wins over the "color" field read
                // earlier.
                if (colors.Get(p.key(), c)) SetColor(p.key(), c);
            }
        }
    }
}

}  // namespace engine
