/*
 * Implements the byte encoding of data rows in both directions, each write method producing what
 * the matching read method takes back. The reader moves a position through a buffer it does not
 * own and checks the remaining size before it takes bytes. A failed read leaves the caller's value
 * untouched and blocks the reads after it.
 */
#include "framework/datatable/ByteReader.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace framework {

// Keeps only the first message, which names the real cause. Messages must not be empty, because
// Failed() tests for a non-empty error.
bool ByteReader::Fail(std::string_view error) {
    if (m_error.empty()) m_error = error;
    return false;
}

bool ByteReader::Read7BitEncodedInt32(int32_t& value) {
    if (Failed()) return false;
    uint32_t result = 0;
    int shift = 0;
    uint8_t byte = 0;
    do {
        // Five groups of seven bits cover 32 bits; a sixth byte means the data is not ours.
        if (shift == 35) return Fail("7 bit encoded int is invalid.");
        if (m_position >= m_size) return Fail("Unexpected end of data in a 7 bit encoded int.");
        byte = m_bytes[m_position++];
        // Each byte adds seven bits, lowest first: AC 02 gives 44 + (2 << 7) = 300. The sum is
        // unsigned so the fifth group can reach the sign bit.
        result |= static_cast<uint32_t>(byte & 0x7F) << shift;
        shift += 7;
    } while ((byte & 0x80) != 0);
    value = static_cast<int32_t>(result);
    return true;
}

bool ByteReader::ReadFloat(float& value) {
    if (Failed()) return false;
    if (Remaining() < 4) return Fail("Unexpected end of data in a float.");
    // Assembled byte by byte so the file stays little-endian whatever the host is.
    const uint8_t* p = m_bytes + m_position;
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    const float read = std::bit_cast<float>(bits);
    // The text form takes finite numbers only; the byte form must not let through what it refuses.
    if (!std::isfinite(read)) return Fail("Float is not a finite number.");
    value = read;
    m_position += 4;
    return true;
}

bool ByteReader::ReadString(std::string& value) {
    int32_t length = 0;
    if (!Read7BitEncodedInt32(length)) return false;
    if (length < 0) return Fail("String length is negative.");
    // Compared with Remaining() rather than added to the position, so a huge length can't overflow
    // the check. The length counts bytes, not characters.
    if (static_cast<size_t>(length) > Remaining()) return Fail("Unexpected end of data in a string.");
    value.assign(reinterpret_cast<const char*>(m_bytes + m_position), static_cast<size_t>(length));
    m_position += static_cast<size_t>(length);
    return true;
}

bool ByteReader::ReadBool(bool& value) {
    if (Failed()) return false;
    if (m_position >= m_size) return Fail("Unexpected end of data in a bool.");
    // Any non-zero byte reads as true.
    value = m_bytes[m_position++] != 0;
    return true;
}

bool ByteReader::Skip(size_t count) {
    if (Failed()) return false;
    if (count > Remaining()) return Fail("Unexpected end of data.");
    m_position += count;
    return true;
}

void ByteWriter::Write7BitEncodedInt32(int32_t value) {
    // Unsigned so the right shift brings in zeros and the loop ends for negative values: -1
    // becomes FF FF FF FF 0F.
    auto bits = static_cast<uint32_t>(value);
    while (bits >= 0x80) {
        m_bytes.push_back(static_cast<char>(static_cast<uint8_t>(bits | 0x80)));
        bits >>= 7;
    }
    m_bytes.push_back(static_cast<char>(static_cast<uint8_t>(bits)));
}

void ByteWriter::WriteFloat(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    // Lowest byte first, as ReadFloat expects: 1.0 is 3F800000 and is written as 00 00 80 3F.
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<char>(static_cast<uint8_t>(bits >> (8 * i))));
}

void ByteWriter::WriteString(std::string_view value) {
    // The prefix is the byte count, so "abc" becomes 03 61 62 63 and needs no terminator.
    Write7BitEncodedInt32(static_cast<int32_t>(value.size()));
    m_bytes.append(value);
}

void ByteWriter::WriteBool(bool value) {
    m_bytes.push_back(value ? char{1} : char{0});
}

}  // namespace framework
