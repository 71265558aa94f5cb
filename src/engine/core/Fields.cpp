/*
 * Reads typed values out of one JSON object and reports what is wrong with them in the log. The
 * typed readers go through Find, which notes the key's place as read, then check the value's type
 * and range, and write the caller's variable only once the whole value has proved good. The
 * destructor compares those notes with the object's keys and warns about the rest, so a Fields has
 * to live until its last key has been looked up. The JSON is held by pointer and has to outlive
 * the Fields.
 */
#include "engine/core/Fields.h"

#include "engine/core/Limits.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {
const Logger s_log{"Asset"};
// Static, so a Fields made from a value that is not an object can keep pointing at it.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return kEmpty;
}

// Takes three or four pairs of hex digits after the '#'. Alpha starts at 255, so "#FF8000" gives
// about (1, 0.5, 0, 1). `out` is written only after every pair has parsed.
bool ParseHexColour(const std::string& text, Vec4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const std::string pair = text.substr(1 + 2 * i, 2);
        char* end = nullptr;
        values[i] = static_cast<unsigned>(std::strtoul(pair.c_str(), &end, 16));
        if (end != pair.c_str() + 2) return false;
    }
    out = Vec4(values[0], values[1], values[2], values[3]) / 255.0f;
    return true;
}

// A number becomes a float only when it is finite and within the field limit: a double beyond
// the float range does not convert at all, and huge sizes poison every later sum.
bool ToFloat(const nlohmann::json& v, float& out) {
    return ToFieldFloat(v, out);
}

bool ToInt(const nlohmann::json& v, int& out) {
    // Unsigned comes first because the library's integer test is true for unsigned values too, and
    // one above the signed 64-bit range would turn negative if read as signed. 4294967295 is
    // refused here; 3.0 is stored as a floating-point number and fails both branches.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

// The place of `key` inside the object at `where`.
std::string Place(const std::string& where, std::string_view key) {
    // With key "roots", "a.json" becomes "a.json: /roots"; adding "3" to that gives "a.json:
    // /roots/3".
    std::string place = where;
    // "file" alone names the top of the file; "file: /a/b" a place in it.
    place += where.find(": /") != std::string::npos || where.ends_with(": ") ? "/" : ": /";
    place += key;
    return place;
}

const std::string& NumberLimitText() {
    static const std::string kText =
        "a number within +-" + std::to_string(static_cast<long long>(limits::kMaxFieldMagnitude));
    return kText;
}

template <int N>
bool ReadFloats(const nlohmann::json& v, float* out) {
    if (!v.is_array() || v.size() != N) return false;
    // Collected aside first: a bad last element must not leave `out` half written.
    float read[N];
    for (int i = 0; i < N; ++i) {
        if (!ToFloat(v[static_cast<size_t>(i)], read[i])) return false;
    }
    for (int i = 0; i < N; ++i)
        out[i] = read[i];
    return true;
}
}  // namespace

bool ToFieldFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limits::kMaxFieldMagnitude) return false;
    out = static_cast<float>(d);
    return true;
}

// Anything but an object is replaced by the empty one, so the get_ref calls below can count on an
// object and every lookup finds nothing.
Fields::Fields(const nlohmann::json& object, std::string where)
    : m_object(object.is_object() ? &object : &EmptyObject()), m_where(std::move(where)) {}

Fields::~Fields() {
    const auto& keys = m_object->get_ref<const nlohmann::json::object_t&>();
    // The quick way out when all keys were read: with 3 keys the mask is all ones shifted right by
    // 61, binary 111. The empty case is tested first because a shift by 64 is undefined. Objects
    // with more than 64 keys take the loop.
    if (keys.empty() || (keys.size() <= 64 && m_read == (~std::uint64_t{0} >> (64 - keys.size())))) return;
    std::size_t index = 0;
    for (const auto& [key, value] : keys) {
        const bool read =
            index < 64 ? (m_read >> index & 1u) != 0
                       : std::find(m_readPast64.begin(), m_readPast64.end(), index) != m_readPast64.end();
        if (!read) s_log.Warn("{}: unknown key: nothing reads it (misspelled?)", Place(m_where, key));
        ++index;
    }
}

// The key is marked before its value is checked, so a value of the wrong type logs an error but no
// unknown-key warning as well. The place counted here has to match the destructor's walk, so the
// object must not gain or lose keys while a Fields looks at it.
const nlohmann::json* Fields::Find(std::string_view key) const {
    const auto& keys = m_object->get_ref<const nlohmann::json::object_t&>();
    const auto it = keys.find(key);
    if (it == keys.end()) return nullptr;
    // Objects are small (a component has a handful of keys): counting the place costs less than
    // keeping a set of names.
    const auto index = static_cast<std::size_t>(std::distance(keys.begin(), it));
    if (index < 64) {
        m_read |= std::uint64_t{1} << index;
    } else {
        // Reading a key twice adds its place twice, which does no harm: the destructor only
        // searches the list.
        m_readPast64.push_back(index);
    }
    return &it->second;
}

void Fields::Ignore(std::string_view key) const {
    // Wanted only for the mark it leaves; the value is dropped.
    Find(key);
}

bool Fields::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

void Fields::Error(std::string_view key, std::string_view problem) const {
    s_log.Error("{}: field '{}': {}", m_where, key, problem);
}

// Opens each reader: it declares `found` and `v` in the reader's scope and returns false from it,
// without a message, when the key is absent.
#define KIV_FIELD_LOOKUP                     \
    const nlohmann::json* found = Find(key); \
    if (found == nullptr) return false;      \
    const nlohmann::json& v = *found;

// In the failing return, the comma runs Error for its message and then yields false. The other
// readers do the same.
bool Fields::Get(std::string_view key, bool& out) const {
    KIV_FIELD_LOOKUP
    if (!v.is_boolean()) return Error(key, "expected true or false"), false;
    out = v.get<bool>();
    return true;
}

bool Fields::Get(std::string_view key, int& out) const {
    KIV_FIELD_LOOKUP
    int read = 0;
    if (!ToInt(v, read)) return Error(key, "expected a whole number within the 32-bit range"), false;
    out = read;
    return true;
}

bool Fields::Get(std::string_view key, float& out) const {
    KIV_FIELD_LOOKUP
    float read = 0.0f;
    if (!ToFloat(v, read)) return Error(key, "expected " + NumberLimitText()), false;
    out = read;
    return true;
}

bool Fields::Get(std::string_view key, std::string& out) const {
    KIV_FIELD_LOOKUP
    if (!v.is_string()) return Error(key, "expected a string"), false;
    out = v.get_ref<const std::string&>();  // into the room `out` already has
    return true;
}

bool Fields::Get(std::string_view key, Vec2& out) const {
    KIV_FIELD_LOOKUP
    float f[2];
    if (!ReadFloats<2>(v, f)) return Error(key, "expected [x, y], each " + NumberLimitText()), false;
    out = Vec2(f[0], f[1]);
    return true;
}

bool Fields::Get(std::string_view key, Vec3& out) const {
    KIV_FIELD_LOOKUP
    float f[3];
    if (!ReadFloats<3>(v, f)) return Error(key, "expected [x, y, z], each " + NumberLimitText()), false;
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

bool Fields::Get(std::string_view key, Vec4& out) const {
    KIV_FIELD_LOOKUP
    float f[4];
    // A string is either a colour or an error; it is never tried as an array.
    if (v.is_string()) {
        if (ParseHexColour(v.get<std::string>(), out)) return true;
        return Error(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""), false;
    }
    if (!ReadFloats<4>(v, f))
        return Error(key, "expected [x, y, z, w], each " + NumberLimitText() + ", or \"#RRGGBB\""), false;
    out = Vec4(f[0], f[1], f[2], f[3]);
    return true;
}

bool Fields::Get(std::string_view key, std::vector<float>& out) const {
    KIV_FIELD_LOOKUP
    if (!v.is_array()) return Error(key, "expected an array of numbers"), false;
    // Filled aside and moved at the end, so one bad element keeps the caller's list. An empty
    // array is a valid value and empties `out`.
    std::vector<float> values;
    for (const auto& e : v) {
        float f = 0.0f;
        if (!ToFloat(e, f)) return Error(key, "expected an array, each " + NumberLimitText()), false;
        values.push_back(f);
    }
    out = std::move(values);
    return true;
}

bool Fields::Get(std::string_view key, std::vector<std::string>& out) const {
    KIV_FIELD_LOOKUP
    if (!v.is_array()) return Error(key, "expected an array of strings"), false;
    std::vector<std::string> values;
    for (const auto& e : v) {
        if (!e.is_string()) return Error(key, "expected an array of strings"), false;
        values.push_back(e.get<std::string>());
    }
    out = std::move(values);
    return true;
}

// An array of three numbers is tried first; an object counts as a quaternion only if it has "w".
bool Fields::GetRotation(std::string_view key, Quat& out) const {
    KIV_FIELD_LOOKUP
    float f[3];
    if (ReadFloats<3>(v, f)) {
        out = math::EulerToQuat(Vec3(f[0], f[1], f[2]));
        return true;
    }
    if (v.is_object() && v.contains("w")) {
        // The nested Fields names x, y, z and w by their full place in messages, and warns about
        // any other key when it goes out of scope.
        const Fields q(v, Place(m_where, key));
        // Parts left out keep these defaults, so {"w": 2} is read as (2, 0, 0, 0) and normalised
        // to the identity.
        float x = 0, y = 0, z = 0, w = 1;
        q.Get("x", x), q.Get("y", y), q.Get("z", z), q.Get("w", w);
        const Quat raw(w, x, y, z);
        // A zero quaternion has no direction: normalising it gives NaNs that spread everywhere.
        if (glm::dot(raw, raw) < 1e-12f) return Error(key, "the quaternion is zero"), false;
        out = glm::normalize(raw);
        return true;
    }
    return Error(key, "expected Euler angles [x, y, z] in degrees"), false;
}

#undef KIV_FIELD_LOOKUP

// An absent key gives an empty Fields: its reads return false and its destructor stays quiet. The
// result is built directly in the caller, as the class can not be copied, so its warnings come
// once.
Fields Fields::Child(std::string_view key) const {
    const nlohmann::json* found = Find(key);
    if (found == nullptr) return Fields(EmptyObject(), m_where);
    return Fields(*found, Place(m_where, key));
}

}  // namespace engine
