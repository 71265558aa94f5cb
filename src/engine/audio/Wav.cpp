/*
 * Converts between WAV bytes and 16-bit samples. ReadWav walks the chunks, takes the format from
 * one and the samples from the first data chunk, and skips the rest; out is written only once all
 * checks have passed. WriteWav puts out a 44-byte header and the samples.
 */
#include "engine/audio/Wav.h"

#include <cstring>

namespace engine {

namespace {
// Little-endian; the caller makes sure 4 bytes are there. Going through uint8_t keeps a byte of
// 0x80 or more from being sign-extended where char is signed. The bytes 44 AC 00 00 read as 0xAC44
// = 44100.
uint32_t U32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
}  // namespace

bool ReadWav(std::string_view b, PcmSound& out, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        // Written as a subtraction because body + size could wrap where size_t has 32 bits; body
        // is at most b.size() by the loop condition.
        if (size > b.size() - body) {
            error = "chunk '" + std::string(id) + "' runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "the format chunk is too short";
                return false;
            }
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = int(U32(b, body + 4));
            bits = U16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0) {
                error = "only 8- or 16-bit PCM with one or two channels is read (format " +
                        std::to_string(format) + ", " + std::to_string(bits) + " bits, " +
                        std::to_string(channels) + " channels)";
                return false;
            }
            out.sampleRate = rate;
            out.channels = channels;
            out.samples.clear();
            if (bits == 16) {
                // An odd last byte is dropped: size 5 gives 2 samples.
                out.samples.resize(size / 2);
                std::memcpy(out.samples.data(), b.data() + body,
                            out.samples.size() * 2);  // little-endian host
            } else {
                out.samples.reserve(size);
                // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0, 255
                // becomes 32512.
                for (size_t i = 0; i < size; ++i)
                    out.samples.push_back(int16_t((int(uint8_t(b[body + i])) - 128) << 8));
            }
            return true;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

std::string WriteWav(const PcmSound& sound) {
    std::string s = "RIFF";
    const uint32_t data = uint32_t(sound.samples.size() * 2);
    // 36 is 4 for WAVE, 24 for the format chunk and 8 for the data chunk's header: 100 samples
    // give 200 bytes of data and a size of 236.
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, uint16_t(sound.channels));
    Put32(s, uint32_t(sound.sampleRate));
    Put32(s, uint32_t(sound.sampleRate * sound.channels * 2));
    Put16(s, uint16_t(sound.channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    // Copied as they lie in memory, so this too needs a little-endian host.
    s.append(reinterpret_cast<const char*>(sound.samples.data()), data);
    return s;
}

}  // namespace engine
