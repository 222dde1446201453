// Sample types, identifiers and the pixel-type tree.
#include "tyx/DataType.h"
#include "tyx/Pixel.h"
#include "tyx/Types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using tyx::CString;
using tyx::SGuid;

TEST(DataType, NumbersNamesAndSizes) {
    struct SCase {
        tyx::EDataType type;
        int number;
        const char* name;
        std::size_t size;
    };
    // The numbers are written out instead of taken from the enum, so that inserting or reordering
    // an enumerator fails here.
    const SCase cases[] = {
        {tyx::Int8, 0, "Int8", 1},     {tyx::UInt8, 1, "UInt8", 1},   {tyx::Int16, 2, "Int16", 2},
        {tyx::UInt16, 3, "UInt16", 2}, {tyx::Int32, 4, "Int32", 4},   {tyx::UInt32, 5, "UInt32", 4},
        {tyx::Int64, 6, "Int64", 8},   {tyx::UInt64, 7, "UInt64", 8}, {tyx::Flt32, 8, "Flt32", 4},
        {tyx::Flt64, 9, "Flt64", 8},   {tyx::RGB24, 10, "RGB24", 3},  {tyx::RGB48, 11, "RGB48", 6},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.type), c.number);
        EXPECT_STREQ(tyx::DataTypeToString(c.type).c_str(), c.name);
        EXPECT_EQ(tyx::DataTypeSize(c.type), c.size);
        EXPECT_EQ(tyx::ParseDataType(c.name), c.type);
        // The lower-cased name must give the same type: "uint16" parses like "UInt16".
        EXPECT_EQ(tyx::ParseDataType(CString(c.name).ToLower().c_str()), c.type);
    }
    EXPECT_EQ(static_cast<int>(tyx::DataTypeError), 12);
    // The error type has size 1, not 0. PixelWidth differs here: it answers 0 for a type it does
    // not know.
    EXPECT_EQ(tyx::DataTypeSize(tyx::DataTypeError), 1u);
    EXPECT_EQ(tyx::ParseDataType("Float"), tyx::DataTypeError);
}

TEST(Types, UnitNumbersAndRecords) {
    EXPECT_EQ(tyx::unitCounts, 0);
    EXPECT_EQ(tyx::unitTemperatureUser, 2);
    EXPECT_EQ(tyx::unitTemperatureFactory, 5);
    EXPECT_EQ(tyx::unitRGBAverage, 11);
    EXPECT_EQ(tyx::unitError, 12);
    const tyx::SRGB c = tyx::MakeRGB(1, 2, 3);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&c)[0], 1); // red in the lowest byte
    tyx::SRect r;
    r.Set(10, 20, 29, 24);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 24);
    // Both edges belong to the rectangle, so the extent is the difference plus one: 29 - 10 + 1 =
    // 20 columns and 24 - 20 + 1 = 5 rows.
    EXPECT_EQ(r.width(), 20);
    EXPECT_EQ(r.height(), 5);
}

TEST(SGuid, LayoutTextAndWords) {
    // "F7M3" of a plug-in's table: the two little-endian words and the registry form.
    const SGuid g = SGuid::FromWords(0x41A43BCF6AAAF0FAull, 0x001CFA7BE1EE2E84ull);
    // The first word supplies three groups from its low end: 6AAAF0FA, 3BCF, 41A4. The second is
    // written byte by byte from its lowest byte: 84 2E, then EE E1 7B FA 1C 00.
    EXPECT_STREQ(tyx::CGUID::ToString(g).c_str(), "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C00}");
    SGuid parsed;
    // Braces are optional and the case of the digits does not matter; both spellings must give the
    // same value.
    ASSERT_TRUE(tyx::CGUID::Parse("{6aaaf0fa-3bcf-41a4-842e-eee17bfa1c00}", parsed));
    EXPECT_EQ(parsed, g);
    ASSERT_TRUE(tyx::CGUID::Parse("6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C00", parsed));
    EXPECT_EQ(parsed, g);
    // In order: no text, one digit short, a colon where a dash belongs, and a G among the hex
    // digits.
    const char* bad[] = {"", "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C0}", "6AAAF0FA:3BCF-41A4-842E-EEE17BFA1C00",
                         "{6AAAF0FA-3BCF-41A4-842E-EEE17BFA1C0G}"};
    for (const char* text : bad) {
        // The output starts with a known identifier, so a parser that writes part of its result
        // before it finds the error is caught.
        SGuid untouched = tyx::pixelRoot;
        EXPECT_FALSE(tyx::CGUID::Parse(text, untouched)) << text;
        EXPECT_EQ(untouched, tyx::pixelRoot);
    }
    EXPECT_TRUE(tyx::CGUID::empty().IsEmpty());
    EXPECT_FALSE(tyx::pixelRoot.IsEmpty());
    EXPECT_NE(tyx::CGUID::Create(), tyx::CGUID::Create());
}

TEST(PixelTypes, BuiltInNamesRoundTrip) {
    struct SCase {
        const SGuid* guid;
        const char* name;
        std::uint32_t width;
        tyx::EDataType type;
    };
    // Width and data type are listed apart because neither follows from the other. Grayscale and
    // RGB have width 0 and no data type, UInt16PS shares UInt16 with the plain type, and YUV has
    // width 2 but maps to RGB24, whose size is 3.
    const SCase cases[] = {
        {&tyx::pixelInt8, "Int8", 1, tyx::Int8},
        {&tyx::pixelUInt8, "UInt8", 1, tyx::UInt8},
        {&tyx::pixelInt16, "Int16", 2, tyx::Int16},
        {&tyx::pixelUInt16, "UInt16", 2, tyx::UInt16},
        {&tyx::pixelUInt16PS, "UInt16PS", 2, tyx::UInt16},
        {&tyx::pixelInt32, "Int32", 4, tyx::Int32},
        {&tyx::pixelUInt32, "UInt32", 4, tyx::UInt32},
        {&tyx::pixelInt64, "Int64", 8, tyx::Int64},
        {&tyx::pixelUInt64, "UInt64", 8, tyx::UInt64},
        {&tyx::pixelFlt32, "Flt32", 4, tyx::Flt32},
        {&tyx::pixelFlt64, "Flt64", 8, tyx::Flt64},
        {&tyx::pixelRGB24, "RGB24", 3, tyx::RGB24},
        {&tyx::pixelRGB48, "RGB48", 6, tyx::RGB48},
        {&tyx::pixelGrayscale, "Grayscale", 0, tyx::DataTypeError},
        {&tyx::pixelRGB, "RGB", 0, tyx::DataTypeError},
        {&tyx::pixelYUV, "YUV", 2, tyx::RGB24},
    };
    std::set<std::string> seen;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(tyx::PixelTypeToString(*c.guid).c_str(), c.name);
        EXPECT_EQ(tyx::ParsePixelType(CString(c.name)), *c.guid);
        EXPECT_EQ(tyx::ParsePixelType(CString(c.name).ToUpper()), *c.guid);
        EXPECT_EQ(tyx::PixelWidth(*c.guid), c.width);
        EXPECT_EQ(tyx::PixelTypeToDataType(*c.guid), c.type);
        // Every built-in type must reach the root through its parents, the abstract ones included.
        EXPECT_TRUE(tyx::IsPixelBaseType(*c.guid, tyx::pixelRoot));
        seen.insert(tyx::CGUID::ToString(*c.guid).str());
    }
    // The set drops duplicates, so two constants with the same value would leave 15 entries for 16
    // rows.
    EXPECT_EQ(seen.size(), sizeof(cases) / sizeof(cases[0])); // identifiers are distinct
    // Every listed name parses back to a type with that name.
    tyx::TArray<CString> names;
    // This entry must be gone after the call: GetPixelTypeNames replaces the content of the array,
    // whereas CString::Split appends.
    names.push_back(CString("stale entry"));
    tyx::GetPixelTypeNames(names);
    // A lower bound, because types registered by other tests in this process are listed too. It is
    // an ASSERT since names[0] is read next.
    ASSERT_GE(names.size(), 16u);
    EXPECT_STREQ(names[0].c_str(), "Grayscale"); // emptied first, built-ins in a fixed order
    for (const CString& name : names)
        EXPECT_STREQ(tyx::PixelTypeToString(tyx::ParsePixelType(name)).c_str(), name.c_str());
}

TEST(PixelTypes, UnknownTypesAndNames) {
    const SGuid unknown = SGuid::FromWords(0x1111222233334444ull, 0x5555666677778888ull);
    // An unregistered identifier and pixelError give the same text, so the text cannot tell them
    // apart.
    EXPECT_STREQ(tyx::PixelTypeToString(unknown).c_str(), "I AM ERROR");
    EXPECT_STREQ(tyx::PixelTypeToString(tyx::pixelError).c_str(), "I AM ERROR");
    EXPECT_EQ(tyx::ParsePixelType("no such type"), tyx::pixelError);
    // A null name counts as an unknown one and gives pixelError.
    EXPECT_EQ(tyx::ParsePixelType(static_cast<const char*>(nullptr)), tyx::pixelError);
    EXPECT_EQ(tyx::PixelWidth(unknown), 0u);
    EXPECT_EQ(tyx::PixelTypeToDataType(unknown), tyx::DataTypeError);
    // An identifier outside the tree descends from nothing, not even from the root.
    EXPECT_FALSE(tyx::IsPixelBaseType(unknown, tyx::pixelRoot));
    EXPECT_FALSE(tyx::IsPixelBaseType(tyx::pixelRGB24, tyx::pixelGrayscale));
    EXPECT_TRUE(tyx::IsPixelBaseType(tyx::pixelUInt16PS, tyx::pixelGrayscale));
}

TEST(PixelTypes, RegisterBelowAParent) {
    // The registry outlasts this test, so these identifiers and names must not collide with those
    // of other tests in the binary.
    const SGuid f7m0 = SGuid::FromWords(0x459903B344ACBC8Cull, 0xF8BBC4D5DA1484B7ull);
    const SGuid child = SGuid::FromWords(0x0102030405060708ull, 0x1112131415161718ull);
    const SGuid orphan = SGuid::FromWords(0x2102030405060708ull, 0x2112131415161718ull);
    const SGuid missingParent = SGuid::FromWords(0x3102030405060708ull, 0x3112131415161718ull);
    // The checks below build on this entry, hence ASSERT. Because a repeated registration also
    // returns true, the test can run twice in one process.
    ASSERT_TRUE(tyx::RegisterPixelType(f7m0, CString("F7M0"), 2, tyx::UInt16, tyx::pixelGrayscale));
    // Again: harmless, the first registration stays.
    EXPECT_TRUE(tyx::RegisterPixelType(f7m0, CString("F7M0 again"), 4, tyx::Flt32, tyx::pixelRoot));
    // The second call offered another name, width 4, Flt32 and the root as parent. The name, the
    // width 2 and the Grayscale parent checked here show that none of these replaced the first
    // entry.
    EXPECT_STREQ(tyx::PixelTypeToString(f7m0).c_str(), "F7M0");
    EXPECT_EQ(tyx::PixelWidth(f7m0), 2u);
    EXPECT_EQ(tyx::ParsePixelType("F7M0"), f7m0);
    EXPECT_TRUE(tyx::IsPixelBaseType(f7m0, tyx::pixelGrayscale));
    // A type counts as its own base, but the relation runs one way: Grayscale is not below its
    // child.
    EXPECT_TRUE(tyx::IsPixelBaseType(f7m0, f7m0));
    EXPECT_FALSE(tyx::IsPixelBaseType(tyx::pixelGrayscale, f7m0));
    // A child of the new type.
    ASSERT_TRUE(tyx::RegisterPixelType(child, CString("F7M0 packed"), 2, tyx::UInt16, f7m0));
    // The ancestor test climbs several levels, from child through f7m0 to Grayscale, while
    // GetPixelTypeParent takes a single step.
    EXPECT_TRUE(tyx::IsPixelBaseType(child, tyx::pixelGrayscale));
    EXPECT_EQ(tyx::GetPixelTypeParent(child), f7m0);
    // Refused: unknown parent, empty name, a name taken by another identifier.
    EXPECT_FALSE(tyx::RegisterPixelType(orphan, CString("Orphan"), 1, tyx::UInt8, missingParent));
    EXPECT_FALSE(tyx::RegisterPixelType(orphan, CString(), 1, tyx::UInt8, tyx::pixelRoot));
    EXPECT_FALSE(tyx::RegisterPixelType(orphan, CString("UInt16"), 1, tyx::UInt8, tyx::pixelRoot));
    // The three refused calls used the same identifier, so one lookup shows that none of them left
    // an entry behind.
    EXPECT_STREQ(tyx::PixelTypeToString(orphan).c_str(), "I AM ERROR");
    tyx::TArray<CString> names;
    tyx::GetPixelTypeNames(names);
    // The list is searched by name because the position of a registered type is not part of what
    // is tested.
    bool listed = false;
    for (const CString& n : names)
        listed = listed || n.Equals("F7M0 packed");
    EXPECT_TRUE(listed);
}

TEST(PixelTypes, DataTypeMapping) {
    // The loop relies on the data types being numbered from 0 without gaps and on DataTypeError
    // following the last one, so it covers 0 to 11.
    for (int t = 0; t < tyx::DataTypeError; ++t) {
        const auto type = static_cast<tyx::EDataType>(t);
        // Going to the pixel type and back must return the same data type, and the sizes of both
        // sides must agree.
        const SGuid g = tyx::DataTypeToPixelType(type);
        EXPECT_EQ(tyx::PixelTypeToDataType(g), type);
        EXPECT_TRUE(tyx::IsBasicPixelType(g));
        EXPECT_EQ(tyx::PixelWidth(g), tyx::DataTypeSize(type));
    }
    EXPECT_EQ(tyx::DataTypeToPixelType(tyx::DataTypeError), tyx::pixelError);
    // UInt16PS maps to UInt16, but UInt16 maps back to a type that counts as basic, so UInt16PS is
    // not its counterpart.
    EXPECT_FALSE(tyx::IsBasicPixelType(tyx::pixelUInt16PS));
    EXPECT_FALSE(tyx::IsBasicPixelType(tyx::pixelGrayscale));
}

TEST(Types, TemperatureScaleTexts) {
    const tyx::ETempType scales[] = {tyx::eTempCelsius, tyx::eTempFahrenheit, tyx::eTempKelvin,
                                     tyx::eTempRankine};
    for (tyx::ETempType t : scales) {
        const CString text = tyx::TempTypeToString(t);
        // The variable starts on a scale other than the expected one: Kelvin for Celsius, Celsius
        // for the rest. A parser that returns true without storing anything then fails the next
        // comparison.
        tyx::ETempType back = t == tyx::eTempCelsius ? tyx::eTempKelvin : tyx::eTempCelsius;
        EXPECT_TRUE(tyx::ParseTempType(text.c_str(), back)) << text.c_str();
        EXPECT_EQ(back, t);
    }
    // A single letter in lower case is enough, but a cut-off word such as "Celsiu" is refused and
    // leaves the output alone.
    EXPECT_EQ(tyx::ParseTempType("k"), tyx::eTempKelvin);
    tyx::ETempType untouched = tyx::eTempRankine;
    EXPECT_FALSE(tyx::ParseTempType("Celsiu", untouched));
    EXPECT_EQ(untouched, tyx::eTempRankine);
    // A number that matches no scale still yields a text.
    EXPECT_STREQ(tyx::TempTypeToString(static_cast<tyx::ETempType>(9)).c_str(), "Unknown");
    EXPECT_FALSE(tyx::SGPSData().isValid());
}
