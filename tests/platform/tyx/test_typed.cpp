// Typed buffers and the typed array operations over every sample type, and the block CRCs.
#include "tyx/Crc.h"
#include "tyx/Memory.h"
#include "tyx/SampleType.h"
#include "tyx/TypedBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

using tyx::STypedData;

namespace {

// Three samples of type T, set from doubles, as the typed view sees them.
template <class T> struct TSamples {
    // The values are cast from double, so one list serves every sample type, provided each value
    // is in range for T. The caller must pass the enumerator that matches T, as nothing here
    // compares the two.
    explicit TSamples(std::vector<double> values, tyx::EDataType type) : type(type) {
        for (double v : values)
            data.push_back(static_cast<T>(v));
    }
    // The view points into data and owns nothing, so it is good only while this object lives and
    // data keeps its storage. Copying a TSamples copies the vector, so the copy's view reaches
    // separate samples.
    STypedData view() { return STypedData(data.data(), type); }
    std::vector<T> data;
    tyx::EDataType type;
};

// Runs f<T>(type) for every scalar sample type.
template <class F> void forEachScalarType(F&& f) {
    // T occurs in no parameter of the callable, so it cannot be deduced and has to be named in the
    // call. The C++ type and the enumerator on each line must stay a matching pair, because the
    // tests take sizes and limits from both.
    f.template operator()<std::int8_t>(tyx::Int8);
    f.template operator()<std::uint8_t>(tyx::UInt8);
    f.template operator()<std::int16_t>(tyx::Int16);
    f.template operator()<std::uint16_t>(tyx::UInt16);
    f.template operator()<std::int32_t>(tyx::Int32);
    f.template operator()<std::uint32_t>(tyx::UInt32);
    f.template operator()<std::int64_t>(tyx::Int64);
    f.template operator()<std::uint64_t>(tyx::UInt64);
    f.template operator()<float>(tyx::Flt32);
    f.template operator()<double>(tyx::Flt64);
}

} // namespace

// The loop relies on DataTypeError following the valid types, which are numbered from 0 without
// gaps. A type added before it is then tested without a change here.
TEST(TypedBuffer, AllocatesZeroedAlignedSamples) {
    for (int t = 0; t < tyx::DataTypeError; ++t) {
        const auto type = static_cast<tyx::EDataType>(t);
        SCOPED_TRACE(tyx::DataTypeToString(type).c_str());
        // An odd count keeps the byte size off the 16-byte grid for samples of 1, 2, 4 or 8 bytes:
        // 33 Int16 samples take 66 bytes. A size rounded up for alignment would therefore show in
        // sizeInBytes.
        auto buffer = tyx::AllocTypedBuffer(type, 33);
        ASSERT_TRUE(buffer.get());
        EXPECT_EQ(buffer->dataType(), type);
        EXPECT_EQ(buffer->size(), 33u);
        EXPECT_EQ(buffer->sizeInBytes(), 33 * tyx::DataTypeSize(type));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer->data()) % 16, 0u);
        const STypedData view = buffer->typedData();
        EXPECT_EQ(view.data, buffer->data());
        EXPECT_EQ(view.type, type);
        std::vector<std::uint8_t> zeros(buffer->sizeInBytes(), 0);
        EXPECT_EQ(std::memcmp(buffer->uint8(), zeros.data(), zeros.size()), 0);
    }
    // An invalid type gives an empty holder, while a valid type with no samples gives a real
    // buffer of size 0. Callers can tell failure from emptiness by testing the pointer alone.
    EXPECT_FALSE(tyx::AllocTypedBuffer(tyx::DataTypeError, 4).get());
    auto empty = tyx::AllocTypedBuffer(tyx::Flt32, 0);
    ASSERT_TRUE(empty.get());
    EXPECT_EQ(empty->size(), 0u);
}

TEST(TypedOps, MinMaxSpanSumDivOnEveryScalarType) {
    // The inputs and results stay at or below 100, so they fit even Int8 with its limit of 127,
    // and no type saturates in this test.
    forEachScalarType([]<class T>(tyx::EDataType type) {
        SCOPED_TRACE(tyx::DataTypeToString(type).c_str());
        TSamples<T> a({1, 100, 7}, type);
        TSamples<T> b({5, 20, 7}, type);

        // Both start at -1, which is neither expected result, so a limit that was never written
        // fails the comparison.
        double lo = -1, hi = -1;
        ASSERT_TRUE(tyx::MinMax(a.view(), 3, lo, hi));
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 100);

        // TypedMin and TypedMax write into their first argument. Working on copies keeps a intact
        // for the average further down.
        TSamples<T> mn = a, mx = a;
        ASSERT_TRUE(tyx::TypedMin(mn.view(), b.view(), 3));
        ASSERT_TRUE(tyx::TypedMax(mx.view(), b.view(), 3));
        EXPECT_EQ(mn.data, (TSamples<T>({1, 20, 7}, type).data));
        EXPECT_EQ(mx.data, (TSamples<T>({5, 100, 7}, type).data));

        TSamples<T> span({0, 0, 0}, type);
        // The span is the upper array minus the lower one, sample by sample: 5 - 1 = 4, 100 - 20 =
        // 80 and 7 - 7 = 0. It needs the finished mn and mx from the steps above.
        ASSERT_TRUE(tyx::TypedSpan(span.view(), mn.view(), mx.view(), 3));
        EXPECT_EQ(span.data, (TSamples<T>({4, 80, 0}, type).data));

        // Sum into doubles and divide: the average of the two frames.
        TSamples<double> average({0, 0, 0}, tyx::Flt64);
        // ConvertArray overwrites the zeros with the first frame, so it has to come before the
        // sum. The target stays Flt64 while the sources have type T, which makes this a test of
        // mixed types as well.
        ASSERT_TRUE(tyx::ConvertArray(average.view(), a.view(), 3));
        ASSERT_TRUE(tyx::TypedSum(average.view(), b.view(), 3));
        // The divisor comes before the sample count. The results are (1 + 5) / 2 = 3, (100 + 20) /
        // 2 = 60 and (7 + 7) / 2 = 7.
        ASSERT_TRUE(tyx::TypedDiv(average.view(), 2, 3));
        EXPECT_EQ(average.data, (std::vector<double>{3, 60, 7}));
    });
}

TEST(TypedOps, ExtremesOfTheIntegerTypesKeepTheirOrder) {
    // 64-bit values that doubles cannot tell apart must still compare exactly.
    std::int64_t big[] = {std::numeric_limits<std::int64_t>::max(),
                          std::numeric_limits<std::int64_t>::max() - 1};
    std::int64_t other[] = {std::numeric_limits<std::int64_t>::max() - 1,
                            std::numeric_limits<std::int64_t>::max()};
    // Converted to double, both values round to 2^63 and look equal. The two pairs hold them in
    // opposite order, so a comparison through doubles would get one pair wrong whichever side it
    // kept on a tie.
    ASSERT_TRUE(tyx::TypedMin(STypedData(big, tyx::Int64), STypedData(other, tyx::Int64), 2));
    EXPECT_EQ(big[0], std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_EQ(big[1], std::numeric_limits<std::int64_t>::max() - 1);
    // A span that does not fit its type saturates instead of wrapping.
    std::int8_t lo[] = {-128}, hi[] = {127}, span[] = {0};
    ASSERT_TRUE(
        tyx::TypedSpan(STypedData(span, tyx::Int8), STypedData(lo, tyx::Int8), STypedData(hi, tyx::Int8), 1));
    // The true span is 127 - (-128) = 255, which would wrap to -1 in eight bits.
    EXPECT_EQ(span[0], 127);
    std::uint16_t sum[] = {65000};
    std::uint16_t add[] = {1000};
    // 65000 + 1000 = 66000 is beyond the UInt16 limit of 65535; wrapping would leave 464, so a
    // bright sample would turn dark.
    ASSERT_TRUE(tyx::TypedSum(STypedData(sum, tyx::UInt16), STypedData(add, tyx::UInt16), 1));
    EXPECT_EQ(sum[0], 65535);
}

TEST(TypedOps, NaNSamplesOfFloats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        // A NaN stands first because comparisons with NaN are false: a search that took its first
        // sample as the starting limit would never move away from it.
        float v[] = {static_cast<float>(nan), 3.0f, -2.0f, static_cast<float>(nan)};
        double lo = 0, hi = 0;
        ASSERT_TRUE(tyx::MinMax(STypedData(v, tyx::Flt32), 4, lo, hi));
        EXPECT_EQ(lo, -2.0);
        EXPECT_EQ(hi, 3.0);
    }
    {
        double v[] = {nan, nan};
        double lo = 0, hi = 0;
        // With no number among the samples the call still succeeds and reports NaN for both
        // limits. A caller that needs a usable range must test for NaN besides the return value.
        ASSERT_TRUE(tyx::MinMax(STypedData(v, tyx::Flt64), 2, lo, hi));
        EXPECT_TRUE(std::isnan(lo));
        EXPECT_TRUE(std::isnan(hi));
    }
    {
        // A NaN on one side loses to the number; two NaNs stay NaN.
        double dst[] = {nan, 1.0, nan};
        // The three pairs put the NaN on the left, on the right and on both sides, since a plain
        // comparison treats the two sides differently.
        double src[] = {2.0, nan, nan};
        double mn[3], mx[3];
        // The operations overwrite their first argument, so minimum and maximum each need their
        // own copy of the same start values.
        std::memcpy(mn, dst, sizeof dst);
        std::memcpy(mx, dst, sizeof dst);
        ASSERT_TRUE(tyx::TypedMin(STypedData(mn, tyx::Flt64), STypedData(src, tyx::Flt64), 3));
        ASSERT_TRUE(tyx::TypedMax(STypedData(mx, tyx::Flt64), STypedData(src, tyx::Flt64), 3));
        EXPECT_EQ(mn[0], 2.0);
        EXPECT_EQ(mn[1], 1.0);
        EXPECT_TRUE(std::isnan(mn[2]));
        EXPECT_EQ(mx[0], 2.0);
        double span[3];
        // The first span is 2 - 2 = 0, because both limits took the only number of that pair. The
        // third pair has NaN limits, and the subtraction carries the NaN on.
        ASSERT_TRUE(tyx::TypedSpan(STypedData(span, tyx::Flt64), STypedData(mn, tyx::Flt64),
                                   STypedData(mx, tyx::Flt64), 3));
        EXPECT_EQ(span[0], 0.0);
        EXPECT_TRUE(std::isnan(span[2]));
    }
    {
        // NaN to an integer type becomes 0.
        float v[] = {static_cast<float>(nan), 2.6f, -1e30f};
        std::int16_t out[3];
        // Conversion to an integer type rounds to the nearest value, so 2.6 gives 3, and it clamps
        // what is out of range, so -1e30 gives -32768. A bare cast would truncate the first and be
        // undefined for the second.
        ASSERT_TRUE(tyx::ConvertArray(STypedData(out, tyx::Int16), STypedData(v, tyx::Flt32), 3));
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], 3);
        EXPECT_EQ(out[2], std::numeric_limits<std::int16_t>::min());
    }
}

TEST(TypedOps, RGBSamples) {
    std::uint8_t a[] = {10, 200, 30, 0, 0, 0};
    std::uint8_t b[] = {20, 100, 40, 255, 255, 255};
    double lo = 0, hi = 0;
    // The count is in pixels, so 2 covers all six bytes. The limits are taken over the channels
    // together, not for each channel apart: 200 is the green of the first pixel.
    ASSERT_TRUE(tyx::MinMax(STypedData(a, tyx::RGB24), 2, lo, hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 200);
    // Channels are compared one by one, so the first result mixes both inputs: 20 and 40 come from
    // b, 200 stays from a. No pixel is chosen as a whole.
    ASSERT_TRUE(tyx::TypedMax(STypedData(a, tyx::RGB24), STypedData(b, tyx::RGB24), 2));
    EXPECT_EQ(std::vector<int>(a, a + 6), (std::vector<int>{20, 200, 40, 255, 255, 255}));
    // RGB to a number: the mean of the channels; a number to RGB: every channel.
    double gray[2];
    ASSERT_TRUE(tyx::ConvertArray(STypedData(gray, tyx::Flt64), STypedData(b, tyx::RGB24), 2));
    EXPECT_NEAR(gray[0], (20 + 100 + 40) / 3.0, 1e-12);
    std::uint16_t wide[6];
    // The first gray value is 160 / 3 = 53.33 and rounds to 53 in its three channels. The second
    // stays 255: going from 8 to 16 bits per channel does not stretch the value range.
    ASSERT_TRUE(tyx::ConvertArray(STypedData(wide, tyx::RGB48), STypedData(gray, tyx::Flt64), 2));
    EXPECT_EQ(wide[0], 53);
    EXPECT_EQ(wide[5], 255);
}

TEST(TypedOps, RefusesBadArguments) {
    double d[2] = {1, 2};
    // The limits start at 5 so that the zeros expected after the refused call can only come from
    // the call itself.
    double lo = 5, hi = 5;
    EXPECT_FALSE(tyx::MinMax(STypedData(nullptr, tyx::DataTypeError), 4, lo, hi));
    EXPECT_EQ(lo, 0); // both written even then
    EXPECT_EQ(hi, 0);
    // No samples means no extremes, so MinMax refuses a count of 0. TypedSum below accepts it,
    // even with null data, because adding nothing is complete at once.
    EXPECT_FALSE(tyx::MinMax(STypedData(d, tyx::Flt64), 0, lo, hi));
    EXPECT_FALSE(tyx::ConvertArray(STypedData(nullptr, tyx::Flt64), STypedData(d, tyx::Flt64), 2));
    EXPECT_FALSE(tyx::TypedMin(STypedData(d, tyx::DataTypeError), STypedData(d, tyx::Flt64), 2));
    EXPECT_FALSE(tyx::TypedDiv(STypedData(d, tyx::Flt64), 0, 2));
    EXPECT_TRUE(tyx::TypedSum(STypedData(nullptr, tyx::Flt64), STypedData(nullptr, tyx::Flt64), 0));
    // The refused calls, among them the division by zero, must leave the samples as they were.
    EXPECT_EQ(d[0], 1);
}

TEST(Memory, LockedAllowanceNeverGoesNegative) {
    // The count is shared by all users of these functions, so the test compares with the value it
    // finds and does not assume 0.
    const std::size_t before = tyx::lockedBytes();
    EXPECT_TRUE(tyx::lockAlloc(4096));
    EXPECT_EQ(tyx::lockedBytes(), before + 4096);
    tyx::lockFree(4096);
    EXPECT_EQ(tyx::lockedBytes(), before);
    // This returns 100 bytes more than are outstanding. The count is unsigned, so a plain
    // subtraction would wrap to a huge number; it has to stop at 0.
    tyx::lockFree(before + 100);
    EXPECT_EQ(tyx::lockedBytes(), 0u);
}

TEST(Crc, KnownVectors) {
    struct SCase {
        const char* text;
        std::uint32_t crc32;
        std::uint16_t crc16;
    };
    const SCase cases[] = {
        {"", 0x00000000u, 0xFFFF},
        {"123456789", 0xCBF43926u, 0x29B1},
        {"a", 0xE8B7BE43u, 0x9D77},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u, 0x8FDD},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        // strlen leaves out the terminating zero, so the empty text passes a length of 0. The
        // first row thus shows what each CRC returns for no bytes at all: 0 for CRC32 and 0xFFFF
        // for CRC16.
        const std::size_t n = std::strlen(c.text);
        EXPECT_EQ(tyx::CalcCRC32(c.text, n), c.crc32);
        EXPECT_EQ(tyx::CalcBlockCRC16(c.text, n), c.crc16);
    }
    // A running CRC over two pieces equals the CRC of the whole.
    const char* whole = "123456789";
    // The third argument takes the result for the bytes before, so the pieces must be fed in
    // order: "1234" first, then "56789" starting from its CRC.
    EXPECT_EQ(tyx::CalcCRC32(whole + 4, 5, tyx::CalcCRC32(whole, 4)), 0xCBF43926u);
    EXPECT_EQ(tyx::CalcBlockCRC16(whole + 4, 5, tyx::CalcBlockCRC16(whole, 4)), 0x29B1);
    // So does the CRC of the first piece combined with that of the second, at every split.
    for (std::size_t split = 0; split <= 9; ++split)
        EXPECT_EQ(tyx::CombineCRC32(tyx::CalcCRC32(whole, split), tyx::CalcCRC32(whole + split, 9 - split),
                                    9 - split),
                  0xCBF43926u)
            << split;
    // A null pointer gives the same result as no bytes, although the length says 10.
    EXPECT_EQ(tyx::CalcCRC32(nullptr, 10), 0u);
}

namespace {

// What one visit saw: how often the body ran and the traits of the type it ran with.
struct SVisit {
    // A counter, not a flag, so that a body run twice for one type is noticed too.
    int calls = 0;
    std::size_t size = 0;
    bool floating = false, isSigned = false, colour = false;
};

// The type arrives as an int so that numbers outside the enumeration, such as -1 and 99, can be
// tried. If the list does not hold the type, the body is skipped and the returned record keeps its
// defaults.
template <class List> SVisit visitOnce(int type, bool& answered) {
    SVisit v;
    // The body is compiled for the types in the list though it runs for one at most, so it must be
    // valid for each of them, the RGB structs included when the list has them.
    answered = tyx::VisitSampleType<List>(static_cast<tyx::EDataType>(type), [&](auto tag) {
        using T = typename decltype(tag)::type;
        ++v.calls;
        v.size = sizeof(T);
        v.floating = std::is_floating_point_v<T>;
        v.isSigned = std::is_signed_v<T>;
        v.colour = tyx::IsRGBSample<T>;
    });
    return v;
}

} // namespace

TEST(SampleType, VisitRunsTheBodyOnceWithTheTypeOfTheListedSampleType) {
    struct SCase {
        int type;
        bool integer, scalar, all; // member of IntegerSampleTypes, ScalarSampleTypes, AllSampleTypes
        bool floating, isSigned, colour;
    };
    const SCase cases[] = {
        {tyx::Int8, true, true, true, false, true, false},
        {tyx::UInt8, true, true, true, false, false, false},
        {tyx::Int16, true, true, true, false, true, false},
        {tyx::UInt16, true, true, true, false, false, false},
        {tyx::Int32, true, true, true, false, true, false},
        {tyx::UInt32, true, true, true, false, false, false},
        {tyx::Int64, true, true, true, false, true, false},
        {tyx::UInt64, true, true, true, false, false, false},
        {tyx::Flt32, false, true, true, true, true, false},
        {tyx::Flt64, false, true, true, true, true, false},
        {tyx::RGB24, false, false, true, false, false, true},
        {tyx::RGB48, false, false, true, false, false, true},
        {tyx::DataTypeError, false, false, false, false, false, false},
        {-1, false, false, false, false, false, false},
        {99, false, false, false, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        const auto check = [&](const SVisit& v, bool answered, bool member) {
            EXPECT_EQ(answered, member);
            EXPECT_EQ(v.calls, member ? 1 : 0);
            // Without a visit the record holds only defaults, so the traits are not compared; this
            // also keeps invalid types away from DataTypeSize.
            if (!member)
                return;
            EXPECT_EQ(v.size, tyx::DataTypeSize(static_cast<tyx::EDataType>(c.type)));
            EXPECT_EQ(v.floating, c.floating);
            EXPECT_EQ(v.isSigned, c.isSigned);
            EXPECT_EQ(v.colour, c.colour);
        };
        bool answered = false;
        // Each type goes through all three lists. Flt32, for example, must be refused by the
        // integer list and answered by the other two, while RGB24 is answered by the last one
        // only.
        SVisit v = visitOnce<tyx::IntegerSampleTypes>(c.type, answered);
        check(v, answered, c.integer);
        v = visitOnce<tyx::ScalarSampleTypes>(c.type, answered);
        check(v, answered, c.scalar);
        v = visitOnce<tyx::AllSampleTypes>(c.type, answered);
        check(v, answered, c.all);
        EXPECT_EQ(tyx::IsSampleTypeIn<tyx::AllSampleTypes>(static_cast<tyx::EDataType>(c.type)), c.all);
    }
}

// These are checked by the compiler, so a wrong mapping stops the build before any test runs. They
// also require the membership query to work in constant expressions.
static_assert(std::is_same_v<tyx::SampleChannelOf<tyx::SRGB48Sample>, std::uint16_t>);
static_assert(std::is_same_v<tyx::SampleTypeOf<tyx::UInt64>, std::uint64_t>);
static_assert(tyx::IsSampleTypeIn<tyx::ScalarSampleTypes>(tyx::Flt64) &&
              !tyx::IsSampleTypeIn<tyx::ScalarSampleTypes>(tyx::RGB24));
