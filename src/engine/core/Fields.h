// Read access to the fields of one component (or object) in a scene or prefab file. Every read
// names the file and the place in it when a value has the wrong type, keeps the default, and
// goes on: a bad asset is reported, never fatal.
//
// A Fields also remembers which keys were looked at: when it goes out of scope it warns about
// every key of its object that no one read ("file: /roots/3/components/1/isTriger: ..."), since
// a misspelled key would otherwise leave its field at the default without a word. A key that is
// in the files on purpose but read by no one (a comment, a field for tools) is declared with
// Ignore where the rest is read. kiv-assetcheck fails on these warnings.
#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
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
    // Warns about the keys never read (see above).
    ~Fields();
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // Each of these counts as reading the key.
    bool Has(std::string_view key) const;
    // The raw value, or null when absent; for readers that walk nested JSON themselves (each
    // nested object they read goes through a Fields of its own, or is declared read by Ignore).
    const nlohmann::json* Find(std::string_view key) const;
    // Keys that are meant to be in the file and that this reader leaves alone.
    void Ignore(std::string_view key) const;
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
    // A nested object, for structured fields; its own unread keys are reported in its turn.
    Fields Child(std::string_view key) const;
    // The whole object. Reads no key: every key used through it is declared with Find or Ignore.
    const nlohmann::json& Raw() const { return *m_object; }
    const std::string& Where() const { return m_where; }
    void Error(std::string_view key, std::string_view problem) const;

private:
    const nlohmann::json* m_object;
    std::string m_where;
    // Which keys were read, by their place in the object's (sorted) key order: a bit each for
    // the first 64, which is every object the game ships; a list for the rest.
    mutable std::uint64_t m_read = 0;
    mutable std::vector<std::size_t> m_readPast64;
};

}  // namespace engine
