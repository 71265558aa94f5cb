// Reading and writing the byte form of data rows: 7-bit encoded 32-bit integers (low groups first,
// one to five bytes), 4-byte little-endian floats, length-prefixed UTF-8 strings and one-byte bools.
// The reader never reads past its buffer; the first failure is kept in Error() and every later read
// fails too, so a row parser can read all its fields and check once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Read7BitEncodedInt32(int32_t& value);
    bool ReadFloat(float& value);
    bool ReadString(std::string& value);
    bool ReadBool(bool& value);
    bool Skip(size_t count);

    // Overloads so field visitors can read any field type by name of the value alone.
    bool Read(int32_t& value) { return Read7BitEncodedInt32(value); }
    bool Read(float& value) { return ReadFloat(value); }
    bool Read(std::string& value) { return ReadString(value); }
    bool Read(bool& value) { return ReadBool(value); }

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position == m_size; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(std::string_view error);

    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
    std::string m_error;
};

class ByteWriter {
public:
    void Write7BitEncodedInt32(int32_t value);
    void WriteFloat(float value);
    void WriteString(std::string_view value);
    void WriteBool(bool value);
    void WriteRaw(std::string_view bytes) { m_bytes.append(bytes); }

    void Write(int32_t value) { Write7BitEncodedInt32(value); }
    void Write(float value) { WriteFloat(value); }
    void Write(const std::string& value) { WriteString(value); }
    void Write(bool value) { WriteBool(value); }

    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() { return std::move(m_bytes); }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
};

}  // namespace framework
