// Frame filters: the factory by pixel type and name; packets of each pixel type unpack to the
// expected samples and presets; short packets and frames are refused.
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/ReduceObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tyx::reduce;
using tyx::SGuid;

// Little-endian bytes of a sample pattern that differs in every byte.
std::vector<std::uint8_t> pattern(std::size_t bytes, std::uint8_t seed) {
    std::vector<std::uint8_t> out(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(seed + 7 * i);
    return out;
}

TEST(ReduceFilters, FactoryChoosesByPixelTypeAndName) {
    struct SCase {
        const SGuid* type;
        const char* name;
    };
    const SCase cases[] = {
        {&tyx::pixelUInt8, "Basic"},       {&tyx::pixelInt16, "Basic"}, {&tyx::pixelUInt16, "Basic"},
        {&tyx::pixelUInt32, "Basic"},      {&tyx::pixelFlt32, "Basic"}, {&tyx::pixelRGB24, "Basic"},
        {&tyx::pixelUInt16PS, "UInt16PS"}, {&tyx::pixelError, ""},      {&tyx::pixelRoot, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(tyx::PixelTypeToString(*c.type).c_str());
        EXPECT_EQ(filterFactory().GetFilterName(*c.type), tyx::CString(c.name));
        IFilterPtr filter = filterFactory().Create(*c.type);
        EXPECT_EQ(static_cast<bool>(filter), *c.name != 0);
        if (filter) {
            EXPECT_EQ(filter->GetName(), tyx::CString(c.name));
        }
    }
    EXPECT_TRUE(filterFactory().Create(tyx::CString("basic")));
    EXPECT_FALSE(filterFactory().Create(tyx::CString("none")));
    EXPECT_EQ(filterFactory().GetNameFromTypeID(CPresetWordFilter::classTypeID()), tyx::CString("UInt16PS"));
    tyx::TArray<tyx::CString> names;
    filterFactory().GetFilterNames(names);
    EXPECT_GE(names.size(), 2u);
}

// A pass-through filter under a name of its own, for factories of the test's own.
template <int N> class CNamedFilter : public CBasicFilter {
public:
    static constexpr const char* kNames[] = {"First", "Second"};
    static SGuid classTypeID() { return SGuid(0x7E3A0000u + N, 0x1C2B, 0x4D5E, 0x8F, 0, 1, 2, 3, 4, 5, 6); }
    static IFilterPtr Create() { return IFilterPtr(new CNamedFilter); }
    tyx::CString GetName() const override { return kNames[N]; }
    SGuid GetTypeID() const override { return classTypeID(); }
};

TEST(ReduceFilters, ASourcesOwnFilterWinsWhereItServesThePixelType) {
    // Two families' filters share UInt16 frames; the first registered also serves Int16.
    CFilterFactory factory;
    tyx::TArray<SGuid> firstTypes, secondTypes;
    firstTypes.push_back(tyx::pixelUInt16);
    firstTypes.push_back(tyx::pixelInt16);
    secondTypes.push_back(tyx::pixelUInt16);
    ASSERT_TRUE(
        factory.Register("First", CNamedFilter<0>::classTypeID(), &CNamedFilter<0>::Create, firstTypes));
    ASSERT_TRUE(
        factory.Register("Second", CNamedFilter<1>::classTypeID(), &CNamedFilter<1>::Create, secondTypes));
    struct SCase {
        const SGuid* type;
        const char* sourceFilter;
        const char* chosen; // empty: none
    };
    const SCase cases[] = {
        {&tyx::pixelUInt16, "", "First"},        // the pixel type alone: the first registered
        {&tyx::pixelUInt16, "Second", "Second"}, // the source's own
        {&tyx::pixelUInt16, "sECOND", "Second"}, // names without regard to case
        {&tyx::pixelUInt16, "First", "First"},
        {&tyx::pixelInt16, "Second", "First"},  // the named filter does not serve the type
        {&tyx::pixelUInt16, "Nobody", "First"}, // an unknown name
        {&tyx::pixelUInt8, "Second", "Basic"},  // plain samples served by neither
        {&tyx::pixelError, "Second", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(tyx::PixelTypeToString(*c.type).c_str()) + " / " + c.sourceFilter);
        EXPECT_EQ(factory.GetFilterName(*c.type, c.sourceFilter), tyx::CString(c.chosen));
        const IFilterPtr filter = factory.Create(*c.type, tyx::CString(c.sourceFilter));
        ASSERT_EQ(static_cast<bool>(filter), *c.chosen != 0);
        if (filter) {
            EXPECT_EQ(filter->GetName(), tyx::CString(c.chosen));
        }
        if (!*c.sourceFilter) {
            EXPECT_EQ(factory.GetFilterName(*c.type), tyx::CString(c.chosen));
        }
    }
}

TEST(ReduceFilters, PacketsOfEachBasicTypeStoreAndParseTheirSamples) {
    const SGuid* types[] = {&tyx::pixelUInt8,  &tyx::pixelInt16, &tyx::pixelUInt16, &tyx::pixelInt32,
                            &tyx::pixelUInt32, &tyx::pixelFlt32, &tyx::pixelFlt64,  &tyx::pixelRGB24};
    const std::uint16_t width = 5, height = 3, framesPerPacket = 3;
    for (const SGuid* type : types) {
        SCOPED_TRACE(tyx::PixelTypeToString(*type).c_str());
        IFilterPtr filter = filterFactory().Create(*type);
        ASSERT_TRUE(filter);
        const std::size_t frameBytes = tyx::PixelWidth(*type) * width * height;
        std::vector<std::uint8_t> packet = pattern(frameBytes * framesPerPacket, 3);
        for (std::uint32_t index = 0; index < framesPerPacket; ++index) {
            std::vector<std::uint8_t> slot(frameBytes + 4, 0xEE);
            ASSERT_TRUE(filter->StoreFrame(packet.data(), std::uint32_t(packet.size()), *type, width, height,
                                           framesPerPacket, index, slot.data(), std::uint32_t(slot.size())));
            EXPECT_EQ(std::memcmp(slot.data(), packet.data() + index * frameBytes, frameBytes), 0);
            EXPECT_EQ(slot[frameBytes], 0xEE) << "nothing past the frame";

            std::vector<std::uint8_t> pixels(frameBytes);
            CReduceObjectArray objects;
            std::uint8_t preset = 9;
            ASSERT_TRUE(filter->ParseFrame(slot.data(), *type, width, height, std::uint32_t(frameBytes),
                                           tyx::STypedData(pixels.data(), tyx::PixelTypeToDataType(*type)),
                                           objects, preset));
            EXPECT_EQ(preset, 0);
            EXPECT_EQ(std::memcmp(pixels.data(), slot.data(), frameBytes), 0);
        }
        std::vector<std::uint8_t> slot(frameBytes);
        EXPECT_FALSE(filter->StoreFrame(packet.data(), std::uint32_t(packet.size()), *type, width, height,
                                        framesPerPacket, framesPerPacket, slot.data(),
                                        std::uint32_t(slot.size())))
            << "index past the packet";
        EXPECT_FALSE(filter->StoreFrame(packet.data(), std::uint32_t(frameBytes * 2 - 1), *type, width,
                                        height, framesPerPacket, 1, slot.data(), std::uint32_t(slot.size())))
            << "packet too short for frame 1";
        EXPECT_FALSE(filter->StoreFrame(packet.data(), std::uint32_t(packet.size()), *type, width, height, 1,
                                        0, slot.data(), std::uint32_t(frameBytes - 1)))
            << "slot too small";
        std::uint8_t preset = 0;
        CReduceObjectArray objects;
        EXPECT_FALSE(
            filter->ParsePreset(packet.data(), *type, width, height, std::uint32_t(frameBytes - 1), preset));
        EXPECT_FALSE(filter->ParseFrame(packet.data(), *type, width, height, std::uint32_t(frameBytes - 1),
                                        tyx::STypedData(), objects, preset));
    }
}

TEST(ReduceFilters, PresetWordFramesGiveTheirPresetAndFourteenBitSamples) {
    IFilterPtr filter = filterFactory().Create(tyx::pixelUInt16PS);
    ASSERT_TRUE(filter);
    const std::uint16_t width = 4, height = 2;
    for (std::uint8_t wanted = 0; wanted < 4; ++wanted) {
        SCOPED_TRACE(int(wanted));
        std::uint16_t frame[8];
        for (int i = 0; i < 8; ++i)
            frame[i] = static_cast<std::uint16_t>((wanted << 14) | (1000 * i + 3));
        std::uint8_t preset = 9;
        ASSERT_TRUE(filter->ParsePreset(frame, tyx::pixelUInt16PS, width, height, sizeof frame, preset));
        EXPECT_EQ(preset, wanted);
        std::uint16_t out[8] = {};
        CReduceObjectArray objects;
        preset = 9;
        ASSERT_TRUE(filter->ParseFrame(frame, tyx::pixelUInt16PS, width, height, sizeof frame,
                                       tyx::STypedData(out, tyx::UInt16), objects, preset));
        EXPECT_EQ(preset, wanted);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], 1000 * i + 3);
    }
    std::uint16_t frame[8] = {};
    float wrong[8];
    std::uint8_t preset = 0;
    CReduceObjectArray objects;
    EXPECT_FALSE(filter->ParseFrame(frame, tyx::pixelUInt16PS, width, height, sizeof frame,
                                    tyx::STypedData(wrong, tyx::Flt32), objects, preset))
        << "the destination must hold 16-bit samples";
    std::uint32_t count = 0;
    EXPECT_TRUE(filter->CountPresets(frame, sizeof frame, tyx::pixelUInt16PS, width, height, 1, count));
    EXPECT_EQ(count, 1u);
}

} // namespace
