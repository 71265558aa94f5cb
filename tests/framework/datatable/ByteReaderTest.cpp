/*
 * Checks the binary primitives that data tables are stored in: 7-bit encoded ints, floats, strings
 * and bools. ByteWriter appends values to a byte string, and ByteReader walks a pointer and length
 * in the same order. Known byte sequences pin the layout, so a matching mistake in reader and
 * writer can't hide in a round trip. Malformed input has to end in a false return and an error
 * text.
 */
#include "framework/datatable/ByteReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using framework::ByteReader;
using framework::ByteWriter;

// Succeeds only if the int is read and no byte is left after it, so a reader that stops too early
// fails as well. The error text is optional.
bool ReadInt(const std::vector<uint8_t>& bytes, int32_t& value, std::string* error = nullptr) {
    ByteReader reader(bytes.data(), bytes.size());
    const bool ok = reader.Read7BitEncodedInt32(value) && reader.AtEnd();
    if (error) *error = reader.Error();
    return ok;
}

TEST(ByteReader, SevenBitEncodedIntsReadLowGroupsFirst) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    // Each byte carries seven bits, and its top bit says that another byte follows. For 0x96 0x01
    // the low group is 0x16 = 22 and the next is 1 shifted by 7 = 128, together 150. A fifth byte
    // supplies bits 28 to 31, so 0x08 there sets just the sign bit and gives INT32_MIN.
    const Case cases[] = {
        {{0x00}, 0},
        {{0x7F}, 127},
        {{0x80, 0x01}, 128},
        {{0x96, 0x01}, 150},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x07}, INT32_MAX},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -1},
        {{0x80, 0x80, 0x80, 0x80, 0x08}, INT32_MIN},
    };
    for (const Case& c : cases) {
        // Differs from the value of each case, so a read that succeeds without storing anything is
        // noticed.
        int32_t value = 12345;
        EXPECT_TRUE(ReadInt(c.bytes, value)) << c.value;
        EXPECT_EQ(value, c.value);

        ByteWriter writer;
        writer.Write7BitEncodedInt32(c.value);
        // The writer must produce the same bytes, which are the shortest form of each number.
        EXPECT_EQ(writer.Bytes(), std::string(c.bytes.begin(), c.bytes.end())) << c.value;
    }
}

TEST(ByteReader, ASixthGroupIsRejectedAsInvalid) {
    int32_t value = 0;
    std::string error;
    // The fifth byte still has its continuation bit set, which asks for a sixth group that no
    // 32-bit int needs.
    EXPECT_FALSE(ReadInt({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, value, &error));
    EXPECT_EQ(error, "7 bit encoded int is invalid.");
    // Overlong but five-byte data is still read (only bits beyond 32 are dropped).
    EXPECT_TRUE(ReadInt({0x80, 0x80, 0x80, 0x80, 0x00}, value));
    EXPECT_EQ(value, 0);
}

TEST(ByteReader, TruncatedDataFailsEveryReadAfterTheFirstFailure) {
    const std::vector<uint8_t> bytes{0x96};  // continuation bit set, then nothing
    ByteReader reader(bytes.data(), bytes.size());
    int32_t value = 0;
    EXPECT_FALSE(reader.Read7BitEncodedInt32(value));
    EXPECT_TRUE(reader.Failed());
    bool flag = false;
    EXPECT_FALSE(reader.ReadBool(flag));
    // The failed bool read leaves a message about the end of the data in place.
    EXPECT_NE(reader.Error().find("end of data"), std::string::npos);
}

TEST(ByteReader, FloatsStringsAndBoolsRoundTripInTheirByteLayout) {
    ByteWriter writer;
    writer.WriteFloat(1.0f);
    writer.WriteFloat(-2.5f);
    writer.WriteString("Level_01");
    writer.WriteString("");
    writer.WriteBool(true);
    writer.WriteBool(false);
    const std::string& bytes = writer.Bytes();
    // 1.0f little-endian is 00 00 80 3F; the string is its 7-bit length then its bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x80\x3F", 4));
    // The two floats fill bytes 0 to 7, so the string starts at 8: one length byte, then eight
    // characters.
    EXPECT_EQ(bytes.substr(8, 9), std::string("\x08Level_01"));

    ByteReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    float a = 0, b = 0;
    // The start values differ from the expected ones, so the empty string and both bools have to
    // be really stored.
    std::string s1 = "x", s2 = "x";
    bool t = false, f = true;
    // The chain evaluates left to right, which keeps the reads in the order of the writes and
    // stops at the first failure.
    EXPECT_TRUE(reader.ReadFloat(a) && reader.ReadFloat(b) && reader.ReadString(s1) &&
                reader.ReadString(s2) && reader.ReadBool(t) && reader.ReadBool(f));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, -2.5f);
    EXPECT_EQ(s1, "Level_01");
    EXPECT_EQ(s2, "");
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
}

TEST(ByteReader, AnyNonZeroByteIsTrueAndBadStringLengthsFail) {
    const std::vector<uint8_t> boolBytes{0x02};
    ByteReader boolReader(boolBytes.data(), boolBytes.size());
    bool value = false;
    EXPECT_TRUE(boolReader.ReadBool(value));
    EXPECT_TRUE(value);

    std::string text;
    // The length says five bytes, but just two follow.
    const std::vector<uint8_t> tooLong{0x05, 'a', 'b'};
    ByteReader longReader(tooLong.data(), tooLong.size());
    EXPECT_FALSE(longReader.ReadString(text));

    // These bytes decode to -1, as in the table of cases above, and are refused as a length.
    const std::vector<uint8_t> negative{0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    ByteReader negativeReader(negative.data(), negative.size());
    EXPECT_FALSE(negativeReader.ReadString(text));
    EXPECT_EQ(negativeReader.Error(), "String length is negative.");
}

}  // namespace
