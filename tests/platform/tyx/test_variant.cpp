// tyx::CVariant: types of the constructors, conversions, enumerations, setValue into an own type,
// deep copies and the round trip through a configuration store.
#include "tyx/MemStore.h"
#include "tyx/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tyx::CString;
using tyx::CVariant;

TEST(CVariant, TypeNumbersAreFixed) {
    // These numbers travel through descriptions and C interfaces.
    EXPECT_EQ(CVariant::typeBool, 1);
    EXPECT_EQ(CVariant::typeInt32, 6);
    EXPECT_EQ(CVariant::typeFlt32, 10);
    EXPECT_EQ(CVariant::typeString, 12);
    EXPECT_EQ(CVariant::typeEnum, 14);
}

TEST(CVariant, ConstructorsGiveTheTypeOfTheirArgument) {
    struct SCase {
        CVariant v;
        CVariant::EType type;
        const char* text;
    };
    // The character types count as small numbers, so the unsigned char 200 reads "200". In the
    // last row an EType argument chooses the type of a zero value; it is not stored as a number.
    // Wide text comes out as UTF-8.
    const SCase cases[] = {
        {CVariant(), CVariant::typeEmpty, ""},
        {CVariant(true), CVariant::typeBool, "true"},
        {CVariant(static_cast<signed char>(-5)), CVariant::typeInt8, "-5"},
        {CVariant(static_cast<unsigned char>(200)), CVariant::typeUInt8, "200"},
        {CVariant(static_cast<short>(-300)), CVariant::typeInt16, "-300"},
        {CVariant(static_cast<unsigned short>(60000)), CVariant::typeUInt16, "60000"},
        {CVariant(-7), CVariant::typeInt32, "-7"},
        {CVariant(4000000000u), CVariant::typeUInt32, "4000000000"},
        {CVariant(-9000000000LL), CVariant::typeInt64, "-9000000000"},
        {CVariant(18000000000000000000ULL), CVariant::typeUInt64, "18000000000000000000"},
        {CVariant(0.5f), CVariant::typeFlt32, "0.5"},
        {CVariant(30.0), CVariant::typeFlt64, "30"},
        {CVariant("text"), CVariant::typeString, "text"},
        {CVariant(CString("cs")), CVariant::typeString, "cs"},
        {CVariant(tyx::CStringW(u"w\u00E9")), CVariant::typeStringW, "w\xC3\xA9"},
        {CVariant(CVariant::typeInt32), CVariant::typeInt32, "0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.v.getType(), c.type);
        EXPECT_STREQ(c.v.ToString().c_str(), c.text);
    }
}

TEST(CVariant, NumericConversions) {
    // Conversion to an integer cuts the fraction off toward zero, unlike ConvertArray for sample
    // arrays, which rounds.
    EXPECT_EQ(CVariant(3.99).ToInt32(), 3);
    EXPECT_EQ(CVariant(-3.99).ToInt32(), -3);
    // Values beyond the target range stop at its nearest limit, and NaN becomes 0. A bare cast
    // from double would be undefined in these cases.
    EXPECT_EQ(CVariant(1e20).ToInt32(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(CVariant(-1e20).ToUInt32(), 0u);
    EXPECT_EQ(CVariant(std::nan("")).ToInt32(), 0);
    EXPECT_EQ(CVariant(-1).ToUInt32(), 0u); // clamped, not wrapped
    // Wrapping would give 300 - 256 = 44.
    EXPECT_EQ(CVariant(300).ToUInt8(), 255);
    EXPECT_EQ(CVariant(4000000000u).ToInt32(), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(CVariant(2).ToBool());
    EXPECT_FALSE(CVariant(0.0).ToBool());
    EXPECT_EQ(CVariant(true).ToInt32(), 1);
    EXPECT_FLOAT_EQ(CVariant(7).ToFlt32(), 7.0f);
    EXPECT_EQ(static_cast<int>(CVariant(12)), 12);
    EXPECT_EQ(static_cast<unsigned>(CVariant(12u)), 12u);
}

TEST(CVariant, TextConversionsNeverThrow) {
    struct SCase {
        const char* text;
        std::int32_t i;
        double d;
        bool b;
    };
    // Text that is no number gives 0 and false without an error, so a caller cannot tell "junk"
    // from "false" by the result. The last row is clamped as an Int32 but keeps its full value as
    // a double.
    const SCase cases[] = {
        {"42", 42, 42.0, true},
        {"-8", -8, -8.0, true},
        {"2.5", 2, 2.5, true},
        {"true", 1, 1.0, true},
        {"false", 0, 0.0, false},
        {"", 0, 0.0, false},
        {"junk", 0, 0.0, false},
        {"0x10", 16, 16.0, true},
        {"99999999999", std::numeric_limits<std::int32_t>::max(), 99999999999.0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CVariant v(c.text);
        EXPECT_EQ(v.ToInt32(), c.i);
        EXPECT_EQ(v.ToFlt64(), c.d);
        EXPECT_EQ(v.ToBool(), c.b);
    }
    // A float's text reads back as the same float.
    EXPECT_EQ(CVariant(CVariant(0.1f).ToString()).ToFlt32(), 0.1f);
}

TEST(CVariant, EnumerationsWithNamedValues) {
    CVariant e;
    // The first AddEnum turns the empty variant into an enumeration.
    e.AddEnum("Low", 10);
    e.AddEnum("High", 20);
    e.AddEnum("Auto", -1);
    EXPECT_EQ(e.getType(), CVariant::typeEnum);
    EXPECT_EQ(e.GetEnumCount(), 3);
    // Names and values are fetched by position, counted from 0 in the order of adding. A position
    // outside the list, on either side, gives an empty name.
    EXPECT_STREQ(e.GetEnumName(1).c_str(), "High");
    EXPECT_EQ(e.GetEnumValue(2), -1);
    EXPECT_STREQ(e.GetEnumName(3).c_str(), "");
    EXPECT_STREQ(e.GetEnumName(-1).c_str(), "");
    // The first entry is selected to begin with.
    EXPECT_EQ(e.getEnumValue(), 10);
    EXPECT_STREQ(e.ToString().c_str(), "Low");
    EXPECT_TRUE(e.setEnumValue(20));
    EXPECT_EQ(e.ToInt32(), 20);
    EXPECT_EQ(e.ToUInt32(), 20u);
    EXPECT_STREQ(e.ToString().c_str(), "High");
    // A value without an entry is refused, and the selection stays at 20.
    EXPECT_FALSE(e.setEnumValue(15));
    EXPECT_EQ(e.getEnumValue(), 20);
    EXPECT_TRUE(e.IsEnumValueValid(-1));
    // Validity goes by the entries' values, not their positions: 0 is a position in the list, but
    // no entry has that value.
    EXPECT_FALSE(e.IsEnumValueValid(0));

    // setValue selects by number, by name, or by the number a text reads as.
    EXPECT_TRUE(e.setValue(CVariant(-1)));
    EXPECT_STREQ(e.ToString().c_str(), "Auto");
    EXPECT_TRUE(e.setValue(CVariant("Low")));
    EXPECT_EQ(e.getEnumValue(), 10);
    // No entry is named "20", so the text is read as a number and selects the entry with that
    // value.
    EXPECT_TRUE(e.setValue(CVariant("20")));
    EXPECT_EQ(e.getEnumValue(), 20);
    EXPECT_FALSE(e.setValue(CVariant("Medium")));
    EXPECT_FALSE(e.setValue(CVariant(5)));
    EXPECT_EQ(e.getEnumValue(), 20);
    // Refused values must not have been added as new entries.
    EXPECT_EQ(e.GetEnumCount(), 3);

    // Copies are deep.
    CVariant copy(e);
    // If the copy shared its entry list, this would raise the count in e to 4.
    copy.AddEnum("Extra", 30);
    copy.setEnumValue(30);
    EXPECT_EQ(e.GetEnumCount(), 3);
    EXPECT_EQ(e.getEnumValue(), 20);
    EXPECT_FALSE(copy == e);

    e.Destroy();
    EXPECT_EQ(e.getType(), CVariant::typeEmpty);
    EXPECT_EQ(e.GetEnumCount(), 0);
}

TEST(CVariant, SetValueConvertsToTheOwnType) {
    struct SCase {
        CVariant target;
        CVariant source;
        CVariant expected;
    };
    // The target's type decides the conversion: 2.7 put into an Int32 becomes 2, and -4 put into a
    // UInt8 is clamped to 0. Only an empty target takes over the type of the source.
    const SCase cases[] = {
        {CVariant(0), CVariant("123"), CVariant(123)},
        {CVariant(0), CVariant(2.7), CVariant(2)},
        {CVariant(false), CVariant("yes"), CVariant(true)},
        {CVariant(0.0f), CVariant("0.25"), CVariant(0.25f)},
        {CVariant(""), CVariant(15u), CVariant("15")},
        {CVariant(""), CVariant(true), CVariant("true")},
        {CVariant(static_cast<unsigned char>(0)), CVariant(-4), CVariant(static_cast<unsigned char>(0))},
        {CVariant(), CVariant(1.5), CVariant(1.5)}, // an empty variant takes the value as it is
    };
    for (const SCase& c : cases) {
        CVariant v = c.target;
        EXPECT_TRUE(v.setValue(c.source));
        EXPECT_TRUE(v == c.expected) << v.ToString().c_str() << " vs " << c.expected.ToString().c_str();
        EXPECT_EQ(v.getType(), c.expected.getType());
    }
    // Assignment replaces type and value.
    CVariant a(5);
    // The variant held an Int32; setValue would have kept that type and converted the text.
    a = CString("now text");
    EXPECT_EQ(a.getType(), CVariant::typeString);
    a = 2u;
    EXPECT_EQ(a.getType(), CVariant::typeUInt32);
}

TEST(CVariant, SaveAndLoadThroughAStore) {
    CVariant e;
    e.AddEnum("Off", 0);
    e.AddEnum("On", 1);
    e.setEnumValue(1);
    // The values include those that easily suffer on the way through text: fractions without an
    // exact binary form, UTF-8, a number beyond 32 bits, an enumeration with its entries, and an
    // empty string, which must not be taken for a missing value.
    const CVariant values[] = {
        CVariant(true),      CVariant(-123456),       CVariant(4000000000u),   CVariant(0.1f),
        CVariant(1.0 / 3.0), CVariant("t\xC3\xA9xt"), CVariant(-9000000000LL), e,
        CVariant(CString())};
    for (const CVariant& original : values) {
        SCOPED_TRACE(original.ToString().c_str());
        // A new store for each value, so that nothing saved earlier can fill in for a key that
        // Save left out.
        tyx::CMemStore store;
        ASSERT_TRUE(store.cdin("Value"));
        ASSERT_TRUE(original.Save(store));
        // cdout goes back to the level above, and the node has to be entered again by name. This
        // shows that the value was saved under "Value" and not at the top.
        ASSERT_TRUE(store.cdout());
        ASSERT_TRUE(store.cdin("Value"));
        CVariant loaded;
        ASSERT_TRUE(loaded.Load(store));
        EXPECT_TRUE(loaded == original);
    }
}

TEST(CVariant, LoadRefusesMissingOrBadNodes) {
    tyx::CMemStore store;
    CVariant v(7);
    EXPECT_FALSE(v.Load(store)); // no "Type"
    store.SetString("Type", "NoSuchType");
    EXPECT_FALSE(v.Load(store));
    store.SetString("Type", "Int32");
    store.SetString("Value", "not a number");
    // Load is stricter than the conversions: ToInt32 reads such text as 0, whereas here it makes
    // the load fail.
    EXPECT_FALSE(v.Load(store));
    EXPECT_TRUE(v == CVariant(7)); // unchanged after a failed load
    // An enumeration whose stored count exceeds its entries keeps the entries that exist.
    store.Clear();
    store.SetString("Type", "Enum");
    store.SetString("Value", "5");
    // The stored count is far above the single entry "[00]" that follows. Load must go by the
    // entries it finds, giving a count of 1.
    store.SetDWORD("EnumCount", 1000000);
    store.cdin("[00]");
    store.SetString("Name", "Five");
    store.SetInt64("Value", 5);
    // Back to the top level, because Load looks for "Type" in the store's current node. The
    // "Value" there, 5, then selects the entry named "Five".
    store.cdout();
    ASSERT_TRUE(v.Load(store));
    EXPECT_EQ(v.GetEnumCount(), 1);
    EXPECT_STREQ(v.ToString().c_str(), "Five");
}
