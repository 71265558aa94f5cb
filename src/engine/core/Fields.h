// Read access to the fields of one component (or object) in a scene or prefab file. Every read
// names the file and the place in it when a value has the wrong type, keeps the default, and
// goes on: a bad asset is reported, never fatal.
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A JSON number as a float field value: false (and `out` unchanged) unless it is finite and
// within limits::kMaxFieldMagnitude. For readers that walk raw JSON themselves.
bool ToFieldFloat(const nlohmann::json& value, float& out);

class Fields {
public:
    // `where` is "file: /path/in/file"; used in every message.
    Fields(const nlohmann::json& object, std::string where);

    bool Has(std::string_view key) const;
    // Each Get leaves `out` unchanged when the key is absent, and also when it is of the wrong
    // type (after logging an error). Returns true when a value was read.
    bool Get(std::string_view key, bool& out) const;
    bool Get(std::string_view key, int& out) const;
    bool Get(std::string_view key, float& out) const;
    bool Get(std::string_view key, std::string& out) const;
    bool Get(std::string_view key, Vec2& out) const;
    bool Get(std::string_view key, Vec3& out) const;
    bool Get(std::string_view key, Vec4& out) const;  // also accepts a colour "#RRGGBB" or "#RRGGBBAA"
    bool Get(std::string_view key, std::vector<float>& out) const;
    bool Get(std::string_view key, std::vector<std::string>& out) const;
    // Euler angles in degrees ([x, y, z]) or a quaternion {"x":..,"y":..,"z":..,"w":..}.
    bool GetRotation(std::string_view key, Quat& out) const;
    // A nested object or an array element, for structured fields.
    Fields Child(std::string_view key) const;
    const nlohmann::json& Raw() const { return *m_object; }
    const std::string& Where() const { return m_where; }
    void Error(std::string_view key, std::string_view problem) const;

private:
    const nlohmann::json* m_object;
    std::string m_where;
};

}  // namespace engine
