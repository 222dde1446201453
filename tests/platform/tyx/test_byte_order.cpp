// The byte-order loads and stores: each order's bytes for a table of values, unaligned addresses,
// floating types by their bits, and loads usable in constant expressions.
#include "tyx/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct SCase {
    int bytes; // 2, 4 or 8
    std::uint64_t value;
    std::vector<std::uint8_t> little; // the value's bytes, lowest first
};

const SCase kCases[] = {
    {2, 0x0000, {0x00, 0x00}},
    {2, 0x0102, {0x02, 0x01}},
    {2, 0xFF00, {0x00, 0xFF}},
    {2, 0xFFFF, {0xFF, 0xFF}},
    {4, 0x01020304u, {0x04, 0x03, 0x02, 0x01}},
    {4, 0x80000001u, {0x01, 0x00, 0x00, 0x80}},
    {4, 0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
    {8, 0x0102030405060708ull, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {8, 0x8000000000000000ull, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {8, 0xFFFFFFFFFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

std::uint64_t load(const SCase& c, const std::uint8_t* p, bool big) {
    switch (c.bytes) {
    case 2:
        return big ? tyx::LoadBE16(p) : tyx::LoadLE16(p);
    case 4:
        return big ? tyx::LoadBE32(p) : tyx::LoadLE32(p);
    default:
        return big ? tyx::LoadBE64(p) : tyx::LoadLE64(p);
    }
}

void store(const SCase& c, std::uint8_t* p, bool big) {
    switch (c.bytes) {
    case 2:
        return big ? tyx::StoreBE16(p, std::uint16_t(c.value)) : tyx::StoreLE16(p, std::uint16_t(c.value));
    case 4:
        return big ? tyx::StoreBE32(p, std::uint32_t(c.value)) : tyx::StoreLE32(p, std::uint32_t(c.value));
    default:
        return big ? tyx::StoreBE64(p, c.value) : tyx::StoreLE64(p, c.value);
    }
}

} // namespace

TEST(ByteOrder, EachOrderLoadsAndStoresTheTableBytesAtEveryAlignment) {
    for (const SCase& c : kCases) {
        for (bool big : {false, true}) {
            std::vector<std::uint8_t> expected = c.little;
            if (big)
                expected.assign(c.little.rbegin(), c.little.rend());
            for (std::size_t offset = 0; offset < 8; ++offset) {
                SCOPED_TRACE(::testing::Message() << c.bytes << " bytes, 0x" << std::hex << c.value
                                                  << (big ? " big" : " little") << ", offset " << offset);
                // Guard bytes around the field show that a store writes only its own bytes.
                std::vector<std::uint8_t> buffer(offset + c.bytes + 2, 0xA5);
                std::memcpy(buffer.data() + offset, expected.data(), expected.size());
                EXPECT_EQ(load(c, buffer.data() + offset, big), c.value);
                std::vector<std::uint8_t> stored(buffer.size(), 0xA5);
                store(c, stored.data() + offset, big);
                EXPECT_EQ(stored, buffer);
            }
        }
    }
}

TEST(ByteOrder, FloatingTypesGoByTheirBits) {
    const double values[] = {0.0, -0.0, 1.0, -273.15, 1e300, 5e-324};
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::uint8_t le[8], be[8];
        tyx::StoreLE(le, v);
        tyx::StoreBE(be, v);
        EXPECT_EQ(tyx::LoadLE64(le), bits);
        EXPECT_EQ(tyx::LoadBE64(be), bits);
        const double back = tyx::LoadLE<double>(le);
        EXPECT_EQ(std::memcmp(&back, &v, 8), 0) << v;
        const float f = static_cast<float>(v);
        std::uint8_t f4[4];
        tyx::StoreBE(f4, f);
        const float fb = tyx::LoadBE<float>(f4);
        EXPECT_EQ(std::memcmp(&fb, &f, 4), 0) << f;
    }
    std::uint8_t signedBytes[2];
    tyx::StoreLE<std::int16_t>(signedBytes, -2);
    EXPECT_EQ(signedBytes[0], 0xFE);
    EXPECT_EQ(signedBytes[1], 0xFF);
    EXPECT_EQ(tyx::LoadLE<std::int16_t>(signedBytes), -2);
}

TEST(ByteOrder, HostOrderKeepsTheBytesAsTheyLie) {
    std::uint8_t buffer[7] = {};
    tyx::StoreHost<std::uint32_t>(buffer + 3, 0x01020304u);
    std::uint32_t direct;
    std::memcpy(&direct, buffer + 3, 4);
    EXPECT_EQ(direct, 0x01020304u);
    EXPECT_EQ(tyx::LoadHost<std::uint32_t>(buffer + 3), 0x01020304u);
}

namespace {
constexpr std::uint8_t kWord[4] = {0x12, 0x34, 0x56, 0x78};
static_assert(tyx::LoadBE32(kWord) == 0x12345678u && tyx::LoadLE32(kWord) == 0x78563412u);
static_assert(tyx::LoadBE16(kWord + 1) == 0x3456 && tyx::LoadLE16(kWord + 1) == 0x5634);
} // namespace
