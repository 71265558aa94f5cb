// RIFF WAVE reading: uncompressed 8- or 16-bit PCM, mono or stereo, as the game's sounds are kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PcmSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved

    double Seconds() const {
        return sampleRate > 0 && channels > 0 ? double(samples.size()) / channels / sampleRate : 0.0;
    }
};

// False with `error` saying what is wrong (no RIFF header, a compressed format, a chunk that runs
// past the end, ...).
bool ReadWav(std::string_view bytes, PcmSound& out, std::string& error);

// A 16-bit PCM RIFF WAVE of `sound`.
std::string WriteWav(const PcmSound& sound);

}  // namespace engine
