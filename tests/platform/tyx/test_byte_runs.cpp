// The byte runs looked at many at a time: for every length up to a few vectors and words, at an
// unaligned start, no byte set, and each single byte set on its own, AnyByteSet and OrOfBytes
// answer as a walk of the bytes one by one does.
#include "tyx/ByteRuns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(ByteRuns, EveryLengthAndEveryLoneByteAnswerAsTheBytesOneByOne) {
    std::vector<std::uint8_t> buffer(1 + 80 + 1, 0);
    for (std::size_t count = 0; count <= 80; ++count) {
        const std::uint8_t* bytes = buffer.data() + 1; // never on a vector's alignment
        EXPECT_FALSE(tyx::AnyByteSet(bytes, count)) << count;
        EXPECT_EQ(0, tyx::OrOfBytes(bytes, count)) << count;
        for (std::size_t at = 0; at < count; ++at) {
            const std::uint8_t bit = std::uint8_t(1u << (at % 8));
            buffer[1 + at] = bit;
            EXPECT_TRUE(tyx::AnyByteSet(bytes, count)) << count << " at " << at;
            EXPECT_EQ(bit, tyx::OrOfBytes(bytes, count)) << count << " at " << at;
            buffer[1 + at] = 0;
        }
        // A set byte just past the run is not taken.
        buffer[1 + count] = 0x80;
        EXPECT_FALSE(tyx::AnyByteSet(bytes, count)) << count;
        buffer[1 + count] = 0;
    }
}
