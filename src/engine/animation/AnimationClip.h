// Keyframed clips on the child transforms of an animated object, as written in entity asset
// files (the "states" of an Animator, the "clips" of a LegacyAnimation):
//
//   "states": {
//     "Ani_Run": { "loop": true, "length": 0.6, "tracks": [
//       { "path": "Body/LegL", "rotation": [[0, [20, 0, 0]], [0.3, [-20, 0, 0]], [0.6, [20, 0, 0]]] },
//       { "path": "Body", "position": [[0, [0, 1, 0]], [0.3, [0, 1.1, 0]], [0.6, [0, 1, 0]]] } ] },
//     "Ani_Die": { "length": 0.5, "tracks": [ { "path": "Body", "rotation": [[0, [0, 0, 0]], [0.5, [90, 0,
//     0]]],
//                                             "scale": [[0, [1, 1, 1]], [0.5, [1, 0.8, 1]]] } ] } }
//
// - A track names its object by a path of child names from the animated object ("A/B/C"); an
//   empty path is the animated object itself.
// - "position", "rotation" (Euler angles in degrees) and "scale" are lists of keys
//   [time in seconds, [x, y, z]], local to the parent, in increasing time. Values between keys are
//   interpolated linearly (rotations in Euler angles, so a key can turn more than half a turn);
//   before the first key and after the last the nearest key holds.
// - "loop" (default false): the clip repeats; write the last key equal to the first for a
//   seamless loop. "length" in seconds (default: the time of the last key of any track).
// - A channel that no track of a clip animates sits at the object's rest value (its value when
//   the animator first bound it) while that clip plays.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fields;

// One local pose of an object.
struct LocalPose {
    Vec3 position{0.0f};
    Quat rotation = math::Identity();
    Vec3 scale{1.0f};
};

struct Keyframe {
    float time = 0.0f;
    Vec3 value{0.0f};
};

// A piecewise linear curve of a 3-vector over time.
struct Curve3 {
    std::vector<Keyframe> keys;
    bool Empty() const { return keys.empty(); }
    Vec3 Sample(float time) const;
};

struct AnimationTrack {
    std::string path;
    Curve3 position;
    Curve3 rotation;  // Euler degrees
    Curve3 scale;
    int target = -1;  // index in the player's bound targets, set when the clip is added to one
};

class AnimationClip {
public:
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Reads one clip; bad keys and tracks are reported (naming the place in the file) and left
    // out, the rest of the clip still loads.
    static AnimationClip Read(const Fields& fields, std::string name);
    // Reads every clip of the object under `key` ("states", "clips"); an unreadable value is
    // reported and gives no clips.
    static std::vector<AnimationClip> ReadAll(const Fields& fields, std::string_view key);

    // Clip time for a play time: wrapped into [0, length) when looping, held in [0, length]
    // otherwise.
    float ClipTime(float playTime) const;
};

}  // namespace engine
