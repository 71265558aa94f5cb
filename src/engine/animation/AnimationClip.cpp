/*
 * Turns JSON into clips of keyed curves and evaluates them at a given time. ReadAll walks the
 * named clips, Read builds one clip from its tracks, and ReadCurve fills a single channel,
 * dropping what it can't use and reporting it through Fields. Loading leaves the keys of each
 * curve in time order, which both sampling and the default clip length rely on. For playback,
 * ClipTime first maps play time into the clip and Curve3::Sample then evaluates a channel there.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Succeeds only for exactly three convertible numbers; on failure `out` keeps its old value,
// because it is written last.
bool ReadVec3(const nlohmann::json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    float f[3];
    for (size_t i = 0; i < 3; ++i)
        if (!ToFieldFloat(v[i], f[i])) return false;
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

// Reads the keys of one channel; `at` names the channel in messages ("tracks/0/rotation").
void ReadCurve(const Fields& clip, const Fields& track, const char* channel, const std::string& at,
               Curve3& out) {
    const nlohmann::json* it = track.Find(channel);
    // A missing channel is normal, so it gives no message and leaves the curve empty.
    if (it == nullptr) return;
    if (!it->is_array()) {
        clip.Error(at, "expected a list of keys [time, [x, y, z]]");
        return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& key = (*it)[i];
        Keyframe k;
        if (!key.is_array() || key.size() != 2 || !ToFieldFloat(key[0], k.time) ||
            !ReadVec3(key[1], k.value)) {
            clip.Error(at, "key " + std::to_string(i) + ": expected [time, [x, y, z]]");
            // Only this key is dropped. If every key of a channel is bad the curve stays empty,
            // and Read treats the channel as absent.
            continue;
        }
        if (k.time < 0.0f) {
            clip.Error(at, "key " + std::to_string(i) + ": negative time");
            continue;
        }
        out.keys.push_back(k);
    }
    const auto byTime = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    // Equal times count as sorted, and the stable sort keeps them in file order, so two keys at
    // one time can make a deliberate jump.
    if (!std::is_sorted(out.keys.begin(), out.keys.end(), byTime)) {
        clip.Error(at, "keys out of time order; sorted them");
        std::stable_sort(out.keys.begin(), out.keys.end(), byTime);
    }
}

}  // namespace

Vec3 Curve3::Sample(float time) const {
    if (keys.empty()) return Vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The checks above leave a time strictly inside the curve, so `next` is neither the first key
    // nor the end. At an inner time shared by two keys the search lands past both, and the later
    // one counts.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    // With keys of 20 at 0 s and -20 at 0.3 s, time 0.15 gives f = 0.5 and the value 20 + (-40) *
    // 0.5 = 0.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

float AnimationClip::ClipTime(float playTime) const {
    if (length <= 0.0f) return 0.0f;
    if (loop) {
        // With length 0.6, play time 1.5 becomes 0.3. fmod keeps the sign of its first argument,
        // so -0.2 stays -0.2 and the next line lifts it to 0.4.
        float t = std::fmod(playTime, length);
        if (t < 0.0f) t += length;
        return t;
    }
    return std::clamp(playTime, 0.0f, length);
}

AnimationClip AnimationClip::Read(const Fields& fields, std::string name) {
    AnimationClip clip;
    clip.name = std::move(name);
    fields.Get("loop", clip.loop);
    const bool hasLength = fields.Get("length", clip.length);
    if (hasLength && clip.length < 0.0f) {
        fields.Error("length", "negative length; using the last key's time");
        clip.length = 0.0f;
    }

    float lastKey = 0.0f;
    if (const nlohmann::json* it = fields.Find("tracks")) {
        if (!it->is_array()) {
            fields.Error("tracks", "expected a list of tracks");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const auto& t = (*it)[i];
                const std::string at = "tracks/" + std::to_string(i);
                if (!t.is_object()) {
                    fields.Error(at, "expected a track object");
                    continue;
                }
                const Fields trackFields(t, fields.Where() + "/" + at);
                AnimationTrack track;
                if (const nlohmann::json* p = trackFields.Find("path")) {
                    if (!p->is_string()) {
                        fields.Error(at + "/path", "expected a child path string");
                        // The whole track is dropped, because going on with an empty path would
                        // animate the root object instead.
                        continue;
                    }
                    track.path = p->get<std::string>();
                }
                ReadCurve(fields, trackFields, "position", at + "/position", track.position);
                ReadCurve(fields, trackFields, "rotation", at + "/rotation", track.rotation);
                ReadCurve(fields, trackFields, "scale", at + "/scale", track.scale);
                if (track.position.Empty() && track.rotation.Empty() && track.scale.Empty()) {
                    fields.Error(at, "a track needs \"position\", \"rotation\" or \"scale\" keys");
                    continue;
                }
                // Only tracks that passed the checks count towards the default length. back() is
                // the latest key because ReadCurve has put the keys in order.
                for (const Curve3* c : {&track.position, &track.rotation, &track.scale})
                    if (!c->Empty()) lastKey = std::max(lastKey, c->keys.back().time);
                clip.tracks.push_back(std::move(track));
            }
        }
    }
    // A missing, zero or negative length ends up as the last key's time, which is 0 for a clip
    // without tracks.
    if (!hasLength || clip.length <= 0.0f) clip.length = lastKey;
    return clip;
}

std::vector<AnimationClip> AnimationClip::ReadAll(const Fields& fields, std::string_view key) {
    std::vector<AnimationClip> clips;
    const nlohmann::json* found = fields.Find(key);
    if (found == nullptr) return clips;
    const nlohmann::json& states = *found;
    if (!states.is_object()) {
        fields.Error(key, "expected an object of named clips");
        return clips;
    }
    const Fields all = fields.Child(key);
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (!it.value().is_object()) {
            all.Error(it.key(), "expected a clip object");
            // One malformed clip is skipped and the others still load.
            continue;
        }
        clips.push_back(Read(all.Child(it.key()), it.key()));
    }
    return clips;
}

}  // namespace engine
