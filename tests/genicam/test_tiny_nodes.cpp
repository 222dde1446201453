// The interpreter's node kinds: element order, access modes, caching, register kinds, formula
// kinds, the walk over the description, and every failure text.
#include "DecimalCommaLocale.h"
#include "TinyTestPort.h"

#include "TinyGenICam.h"
#include "TinyNodeKinds.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace tyx::cam::gic;
using gictest::CMemoryPort;

namespace {

// Puts the nodes of a test under one root element, so each test writes just its node elements. The
// body goes in unescaped and must be well-formed XML by itself.
std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"T\">" + body + "</RegisterDescription>";
}

// A description loaded over a memory port.
struct SMap {
    CTinyGenICam map;
    CMemoryPort port;
    // The port is connected before the load, by the address of a member, so an SMap has to stay
    // where it was built. A load that throws leaves through this constructor, which lets a test
    // catch load failures by constructing an SMap.
    explicit SMap(const std::string& body) {
        map.Connect(&port, nullptr);
        map.LoadXMLFromString(Wrap(body).c_str(), "test.xml");
    }
    // An unknown name is recorded as a test failure that shows the name, but the check is not
    // fatal: the calling test goes on with whatever the cast gives.
    template <class T> tyx::TSharedPtr<T> Get(const char* name) {
        tyx::TSharedPtr<IFeature> f = map.feature(name);
        EXPECT_TRUE(f) << name;
        return f.template cast<T>();
    }
};

std::string ModeOf(IFeature& f) {
    if (!f.isImplemented())
        return "NI";
    if (!f.isAvailable())
        return "NA";
    if (f.isReadable() && f.isWritable())
        return "RW";
    return f.isReadable() ? "RO" : f.isWritable() ? "WO" : "??";
}

// Builds a 4-byte unsigned big-endian register, the layout that the port's SetBE32 fills, so tests
// can set and expect plain numbers. The extra text is placed among the child elements as it is,
// which is how callers add a pInvalidator or a pPort.
std::string IntReg(const char* name, const char* address, const char* extra = "", const char* mode = "RW") {
    return std::string("<IntReg Name=\"") + name + "\"><Address>" + address + "</Address><Length>4</Length>" +
           "<AccessMode>" + mode + "</AccessMode>" + extra +
           "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>" + "</IntReg>";
}

// prefix followed by the number, appended piece by piece.
std::string Numbered(const char* prefix, int n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// Runs f and answers the message of what it raises ("" when it returns).
template <class E> std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(TinyNodes, CommonDefaultsAndTexts) {
    SMap m("<Integer Name=\"I\"><Value>3</Value></Integer>"
           "<Integer "
           "Name=\"J\"><ToolTip>tip</ToolTip><Description>desc</Description><DisplayName>Jay</DisplayName>"
           "<Visibility>Guru</Visibility><Value>4</Value></Integer>");
    auto i = m.Get<ITinyInteger>("I");
    EXPECT_EQ(visBeginner, i->visibility());
    EXPECT_EQ("RW", ModeOf(*i));
    EXPECT_STREQ("", i->displayName().c_str());
    EXPECT_STREQ("", i->category().c_str());
    EXPECT_EQ(ftInteger, i->type());
    auto j = m.Get<ITinyInteger>("J");
    EXPECT_STREQ("tip", j->tooltip().c_str());
    EXPECT_STREQ("desc", j->description().c_str());
    EXPECT_STREQ("Jay", j->displayName().c_str());
    EXPECT_EQ(visGuru, j->visibility());
    EXPECT_EQ(4, j->InternalValue());
}

// Each case is the child list of one Integer. Numbers follow the C prefixes, so 0x10 is 16, -010
// is octal for -8 and 077 is 63. Limits left out become the whole signed 64-bit range, a missing
// increment is 1 and an empty Value reads as 0.
TEST(TinyNodes, ElementsAreReadInAnyOrder) {
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min(),
                       hi = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* children;
        std::int64_t value, min, max, inc;
    } cases[] = {
        {"<Value>5</Value><Min>1</Min><Max>9</Max><Inc>2</Inc>", 5, 1, 9, 2},
        {"<Value>0x10</Value><Min>-010</Min><Max>077</Max>", 16, -8, 63, 1},
        // Max before Min: both are read.
        {"<Value>5</Value><Max>9</Max><Min>1</Min><Inc>3</Inc>", 5, 1, 9, 3},
        // An element the kind does not read is skipped alone.
        {"<Value>5</Value><Bogus/><Min>1</Min>", 5, 1, hi, 1},
        // ToolTip after Description: everything is read.
        {"<Description>d</Description><ToolTip>t</ToolTip><Value>5</Value>", 5, lo, hi, 1},
        {"<Value></Value>", 0, lo, hi, 1},
        {"<Extension><x/></Extension><Value>7</Value>", 7, lo, hi, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        SMap m(std::string("<Integer Name=\"I\">") + c.children + "</Integer>");
        auto i = m.Get<ITinyInteger>("I");
        EXPECT_EQ(c.value, i->InternalValue());
        EXPECT_EQ(c.min, i->InternalMin());
        EXPECT_EQ(c.max, i->InternalMax());
        EXPECT_EQ(c.inc, i->InternalInc());
    }
}

// Combines two access modes into the one that both allow. NI beats everything, NA beats all but
// NI, and RW leaves the other mode as it is. RO with WO has no access in common and gives NA.
// Pairs that differ in RO, WO and RW are tried in both orders, since the result must not depend on
// which side a mode comes from.
TEST(TinyNodes, ImposedAccessModeRule) {
    const struct {
        EFeatureAccessMode a, b, result;
    } cases[] = {
        {amRW, amRW, amRW}, {amRO, amRO, amRO}, {amNI, amRW, amNI}, {amRO, amNI, amNI}, {amNA, amRW, amNA},
        {amWO, amNA, amNA}, {amNA, amNI, amNI}, {amRO, amWO, amNA}, {amWO, amRO, amNA}, {amRO, amRW, amRO},
        {amRW, amRO, amRO}, {amWO, amRW, amWO}, {amRW, amWO, amWO},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, ImposedAccessMode(c.a, c.b)) << c.a << " " << c.b;
}

TEST(TinyNodes, AccessModes) {
    // Shared by all the cases: two integers and two booleans that serve as on and off switches,
    // since either kind may answer a pIs reference, and two registers that allow just one
    // direction.
    const std::string switches = "<Integer Name=\"Zero\"><Value>0</Value></Integer>"
                                 "<Integer Name=\"One\"><Value>1</Value></Integer>"
                                 "<Boolean Name=\"False\"><Value>0</Value></Boolean>"
                                 "<Boolean Name=\"True\"><Value>1</Value></Boolean>" +
                                 IntReg("RoReg", "0x10", "", "RO") + IntReg("WoReg", "0x14", "", "WO");
    // Several sources narrow a node's mode together: its imposed mode, the pIs switches, its
    // pValue node and its kind. A lock takes writing away, so a locked node imposed as WO has
    // nothing left and is NA, just like an RO node over a WO register. A formula without a target,
    // such as IntSwissKnife, is RO by nature.
    const struct {
        const char* node;
        const char* mode;
    } cases[] = {
        {"<Integer Name=\"X\"/>", "RW"},
        {"<Integer Name=\"X\"><ImposedAccessMode>RO</ImposedAccessMode></Integer>", "RO"},
        {"<Integer Name=\"X\"><ImposedAccessMode>NA</ImposedAccessMode></Integer>", "NA"},
        {"<Integer Name=\"X\"><pIsImplemented>Zero</pIsImplemented></Integer>", "NI"},
        {"<Integer Name=\"X\"><pIsImplemented>False</pIsImplemented></Integer>", "NI"},
        {"<Integer "
         "Name=\"X\"><pIsImplemented>One</pIsImplemented><pIsAvailable>False</pIsAvailable></Integer>",
         "NA"},
        {"<Integer Name=\"X\"><pIsAvailable>One</pIsAvailable><pIsLocked>True</pIsLocked></Integer>", "RO"},
        {"<Integer Name=\"X\"><pIsLocked>One</pIsLocked><ImposedAccessMode>WO</ImposedAccessMode></Integer>",
         "NA"},
        {"<Integer Name=\"X\"><pIsLocked>Zero</pIsLocked></Integer>", "RW"},
        {"<Integer Name=\"X\"><pValue>RoReg</pValue></Integer>", "RO"},
        {"<Integer Name=\"X\"><pValue>WoReg</pValue></Integer>", "WO"},
        {"<Integer Name=\"X\"><ImposedAccessMode>RO</ImposedAccessMode><pValue>WoReg</pValue></Integer>",
         "NA"},
        {"<Enumeration Name=\"X\"><pValue>RoReg</pValue></Enumeration>", "RO"},
        {"<Boolean Name=\"X\"><pValue>WoReg</pValue></Boolean>", "WO"},
        {"<Float Name=\"X\"><ImposedAccessMode>WO</ImposedAccessMode></Float>", "WO"},
        {"<IntSwissKnife Name=\"X\"><Formula>1</Formula></IntSwissKnife>", "RO"},
        {"<Converter "
         "Name=\"X\"><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom><pValue>RoReg</pValue>"
         "</Converter>",
         "RO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        SMap m(switches + c.node);
        EXPECT_EQ(c.mode, ModeOf(*m.map.feature("X")));
    }
}

// Has every refused read or write raise CAccessException with the kind of the node that was
// called, not that of the register behind it: writing ToRo complains about an Integer although
// RoReg is what forbids it. The second half covers limits, which follow pValue as well.
TEST(TinyNodes, AccessRefusals) {
    SMap m(
        IntReg("RoReg", "0x10", "", "RO") + IntReg("WoReg", "0x14", "", "WO") +
        "<Integer Name=\"ToRo\"><pValue>RoReg</pValue></Integer>"
        "<Integer Name=\"ToWo\"><pValue>WoReg</pValue></Integer>"
        "<Float Name=\"FRo\"><ImposedAccessMode>RO</ImposedAccessMode></Float>"
        "<Float Name=\"FWo\"><ImposedAccessMode>WO</ImposedAccessMode></Float>"
        "<SwissKnife Name=\"SK\"><ImposedAccessMode>RW</ImposedAccessMode><Formula>1</Formula></SwissKnife>"
        "<SwissKnife Name=\"SKWo\"><ImposedAccessMode>WO</ImposedAccessMode><Formula>1</Formula></SwissKnife>"
        "<IntSwissKnife "
        "Name=\"ISK\"><ImposedAccessMode>RW</ImposedAccessMode><Formula>1</Formula></IntSwissKnife>"
        "<IntSwissKnife Name=\"ISKWo\"><ImposedAccessMode>WO</ImposedAccessMode><Formula>1</Formula>"
        "</IntSwissKnife>"
        "<Converter "
        "Name=\"CRo\"><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom><pValue>RoReg</pValue>"
        "</Converter>"
        "<Converter "
        "Name=\"CWo\"><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom><pValue>WoReg</pValue>"
        "</Converter>"
        "<IntConverter Name=\"ICRo\"><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom>"
        "<pValue>RoReg</pValue></IntConverter>"
        "<IntConverter Name=\"ICWo\"><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom>"
        "<pValue>WoReg</pValue></IntConverter>");
    // The calls are stored as functions capturing m by reference and run in the loop below, so a
    // single loop can check both the exception type and the text.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { m.Get<ITinyInteger>("ToRo")->InternalSetValue(1); }, "Integer is not writable."},
        {[&] { m.Get<ITinyInteger>("ToWo")->InternalValue(); }, "Integer is not readable."},
        {[&] { m.Get<ITinyFloat>("FRo")->InternalSetValue(1); }, "Float is not writable."},
        {[&] { m.Get<ITinyFloat>("FWo")->InternalValue(); }, "Float is not readable."},
        {[&] { m.Get<ITinyFloat>("SK")->InternalSetValue(1); }, "SwissKnife is not writable."},
        {[&] { m.Get<ITinyFloat>("SKWo")->InternalValue(); }, "SwissKnife is not readable."},
        {[&] { m.Get<ITinyInteger>("ISK")->InternalSetValue(1); }, "IntSwissKnife is not writable."},
        {[&] { m.Get<ITinyInteger>("ISKWo")->InternalValue(); }, "IntSwissKnife is not readable."},
        {[&] { m.Get<ITinyFloat>("CRo")->InternalSetValue(1); }, "Converter is not writable."},
        {[&] { m.Get<ITinyFloat>("CWo")->InternalValue(); }, "Converter is not readable."},
        {[&] { m.Get<ITinyInteger>("ICRo")->InternalSetValue(1); }, "IntConverter is not writable."},
        {[&] { m.Get<ITinyInteger>("ICWo")->InternalValue(); }, "IntConverter is not readable."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, Raised<CAccessException>(c.call));
    // Without limits of its own a node presents those of its pValue node.
    SMap p(
        IntReg("Reg", "0x10") +
        "<Integer Name=\"I\"><pValue>Reg</pValue><Max>99</Max></Integer>"
        "<Float Name=\"F\"><pValue>C</pValue></Float>"
        "<Converter Name=\"C\"><FormulaTo>FROM</FormulaTo><FormulaFrom>TO / 2</FormulaFrom><pValue>I</pValue>"
        "</Converter>");
    EXPECT_EQ(0, p.Get<ITinyInteger>("I")->InternalMin());
    EXPECT_EQ(99, p.Get<ITinyInteger>("I")->InternalMax());
    // A float converter divides in floating point.
    EXPECT_EQ(49.5, p.Get<ITinyFloat>("F")->InternalMax());
    // The limits travel through two nodes: F asks C, which applies TO / 2 to those of I. So 99
    // becomes 49.5 and 0 stays 0.
    EXPECT_EQ(0, p.Get<ITinyFloat>("F")->InternalMin());
    // Writes are not checked against the limits.
    SMap n("<Integer Name=\"I\"><Min>0</Min><Max>10</Max></Integer>");
    n.Get<ITinyInteger>("I")->InternalSetValue(99);
    EXPECT_EQ(99, n.Get<ITinyInteger>("I")->InternalValue());
}

// Covers the kinds that hold or translate a value: Boolean, Float, String and Enumeration. B, B2
// and E all sit on the one register Reg, so each step sees what the step before it left there.
TEST(TinyNodes, ValueKinds) {
    SMap m(IntReg("Reg", "0x20") +
           "<Boolean Name=\"B\"><pValue>Reg</pValue><OnValue>1</OnValue><OffValue>0</OffValue></Boolean>"
           "<Boolean Name=\"B2\"><pValue>Reg</pValue><OnValue>321</OnValue><OffValue>123</OffValue></Boolean>"
           "<Float Name=\"F\"><Value>2.5</Value><Min>-1.5</Min></Float>"
           "<Float Name=\"FI\"><Inc>0.25</Inc></Float>"
           "<String Name=\"S\"><Value>hello</Value></String>"
           "<Enumeration Name=\"E\"><EnumEntry Name=\"Off\"><Value>0</Value></EnumEntry>"
           "<EnumEntry Name=\"On\"><Description>on!</Description><Value>1</Value></EnumEntry>"
           "<pValue>Reg</pValue></Enumeration>");
    m.port.SetBE32(0x20, 5);
    // The register holds 5, which is neither the OnValue 1 nor the OffValue 0; such a value reads
    // as false instead of raising.
    EXPECT_FALSE(m.Get<ITinyBoolean>("B")->InternalValue());
    // Writing true stores the OnValue 321 in the register, not 1, and reading compares with that
    // same number.
    m.Get<ITinyBoolean>("B2")->InternalSetValue(true);
    EXPECT_EQ(321, m.Get<ITinyInteger>("Reg")->InternalValue());
    EXPECT_TRUE(m.Get<ITinyBoolean>("B2")->InternalValue());
    auto f = m.Get<ITinyFloat>("F");
    EXPECT_EQ(2.5, f->InternalValue());
    EXPECT_EQ(-1.5, f->InternalMin());
    // F has a Min but no Max, so its maximum is the largest finite double; each limit falls back
    // by itself.
    EXPECT_EQ(1.7976931348623157e308, f->InternalMax());
    // Without an Inc the node says it has no increment, yet asking for one still answers 1.0.
    // Callers that care about the difference must ask hasIncrement first.
    EXPECT_FALSE(f->hasIncrement());
    EXPECT_EQ(1.0, f->InternalInc());
    EXPECT_TRUE(m.Get<ITinyFloat>("FI")->hasIncrement());
    EXPECT_EQ(0.0, m.Get<ITinyFloat>("FI")->InternalValue());
    auto s = m.Get<ITinyString>("S");
    EXPECT_STREQ("hello", s->InternalValue().c_str());
    s->InternalSetValue("bye");
    EXPECT_STREQ("bye", s->InternalValue().c_str());

    auto e = m.Get<ITinyEnum>("E");
    // Asserted because the steps below reach for the entries. An index equal to the count is
    // already past the end and gives a null entry, not an exception.
    ASSERT_EQ(2u, e->entryCount());
    EXPECT_FALSE(e->entry(2u));
    EXPECT_STREQ("on!", e->InternalEntry("On")->description().c_str());
    e->InternalSetValueString("On");
    EXPECT_EQ(1, e->InternalValue());
    EXPECT_STREQ("On", e->InternalValueString().c_str());
    // Entry names are matched by case: On exists, on does not.
    EXPECT_EQ("Enum entry with name on does not exist.",
              Raised<std::runtime_error>([&] { e->InternalSetValueString("on"); }));
    // A number is written without looking for a matching entry, so 7 reaches the register and
    // reads back. The failure comes later, when the value has to be turned into a name.
    e->InternalSetValue(7);
    EXPECT_EQ(7, e->InternalValue());
    EXPECT_EQ("Enum entry with value 7 does not exist.",
              Raised<std::runtime_error>([&] { e->InternalValueString(); }));
    EXPECT_EQ("Enum entry with name Nope does not exist.",
              Raised<std::runtime_error>([&] { e->InternalEntry("Nope"); }));
    // Entries are reached through their enumeration only.
    EXPECT_FALSE(m.map.feature("On"));
}

// A command runs by writing its CommandValue to its pValue node, and it counts as done once
// reading that node gives something else.
TEST(TinyNodes, CommandsAndIsDone) {
    SMap m(IntReg("CmdReg", "0x30") +
           "<Command Name=\"C\"><pValue>CmdReg</pValue><CommandValue>3</CommandValue></Command>"
           "<Command "
           "Name=\"WoC\"><ImposedAccessMode>WO</ImposedAccessMode><CommandValue>3</CommandValue></Command>");
    auto c = m.Get<ITinyCommand>("C");
    c->InternalExecute();
    // The command value 3 in the register's own layout: four bytes, the highest first.
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 3}), m.port.Get(0x30, 4));
    // The device still answers the command value: not done. IsDone asks the device again.
    const int reads = m.port.reads;
    // The read count must rise by exactly one. CmdReg is cached by default, so an answer from the
    // cache would keep showing the 3 that was just written and the command would never look done.
    EXPECT_FALSE(c->InternalIsDone());
    EXPECT_EQ(reads + 1, m.port.reads);
    // Stands in for the device clearing the register when it has finished.
    m.port.SetBE32(0x30, 0);
    EXPECT_TRUE(c->InternalIsDone());
    // WoC is write-only and has no pValue, so there is nothing to poll; it must answer done and
    // not raise an access error.
    EXPECT_TRUE(m.Get<ITinyCommand>("WoC")->InternalIsDone());
}

// Each case fixes the register's bytes and expects the value, and the limits that follow from
// length and sign. The same four bytes FF FF FF FE give 4294967294 unsigned and, less 2^32, -2
// signed. Values are carried as signed 64-bit numbers, so an unsigned 8-byte register has its
// maximum cut to the largest of those.
TEST(TinyNodes, IntRegSignsAndLengths) {
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min(),
                       hi = std::numeric_limits<std::int64_t>::max();
    const struct {
        int length;
        const char* endianess;
        const char* sign;
        std::vector<std::uint8_t> bytes;
        std::int64_t value, min, max;
    } cases[] = {
        {4, "BigEndian", "Signed", {0xFF, 0xFF, 0xFF, 0xFE}, -2, -2147483648LL, 2147483647},
        {4, "BigEndian", "Unsigned", {0xFF, 0xFF, 0xFF, 0xFE}, 4294967294LL, 0, 4294967295LL},
        {4, "LittleEndian", "Signed", {0xFE, 0xFF, 0xFF, 0xFF}, -2, -2147483648LL, 2147483647},
        {2, "BigEndian", "Signed", {0x80, 0x00}, -32768, -32768, 32767},
        {2, "LittleEndian", "Unsigned", {0x00, 0x80}, 32768, 0, 65535},
        {8, "BigEndian", "Unsigned", {0, 0, 0, 0, 0, 0, 1, 2}, 258, 0, hi},
        {1, "BigEndian", "Signed", {0xFE}, -2, -128, 127},
        {1, "LittleEndian", "Unsigned", {0xFE}, 254, 0, 255},
        {8, "LittleEndian", "Signed", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -1, lo, hi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + c.endianess + c.sign);
        SMap m(std::string("<IntReg Name=\"R\"><Address>0x100</Address><Length>") + std::to_string(c.length) +
               "</Length><Sign>" + c.sign + "</Sign><Endianess>" + c.endianess + "</Endianess></IntReg>");
        m.port.Set(0x100, c.bytes);
        auto r = m.Get<ITinyInteger>("R");
        EXPECT_EQ(c.value, r->InternalValue());
        EXPECT_EQ(c.min, r->InternalMin());
        EXPECT_EQ(c.max, r->InternalMax());
        // Writing the value back gives the same bytes.
        m.port.bytes.clear();
        // The port's bytes were just emptied, so what is compared next can come from this write
        // alone. It shows that encoding is the exact reverse of decoding for each length, sign and
        // byte order.
        r->InternalSetValue(c.value);
        EXPECT_EQ(c.bytes, m.port.Get(0x100, c.bytes.size()));
    }
    // Defaults: little-endian, unsigned.
    SMap d("<IntReg Name=\"R\"><Address>0</Address><Length>2</Length></IntReg>");
    d.port.Set(0, {0xFF, 0xFE});
    // Little-endian puts FF low and FE high, which is 0xFEFF or 65279. Read as signed it would be
    // -257, and read big-endian 0xFFFE, so the one number checks both defaults.
    EXPECT_EQ(0xFEFF, d.Get<ITinyInteger>("R")->InternalValue());

    // A length of 3 loads without complaint and is refused when the register is used.
    SMap bad("<IntReg Name=\"R\"><Address>0</Address><Length>3</Length></IntReg>");
    auto r = bad.Get<ITinyInteger>("R");
    EXPECT_EQ("Integer register length must be 1, 2, 4, or 8.",
              Raised<std::logic_error>([&] { r->InternalValue(); }));
    EXPECT_EQ("Integer register length must be 1, 2, 4, or 8.",
              Raised<std::logic_error>([&] { r->InternalSetValue(1); }));
    // Neither refused call may have touched the device: the length is checked before any transfer,
    // so an unsupported register is not partly read or written.
    EXPECT_EQ(0, bad.port.reads + bad.port.writes);
}

// Checks which bits a field takes and how they are turned into a number. In a big-endian register
// bit 0 is the highest bit of the first byte, so bits 28 to 31 of four bytes are the lowest four.
// Holding 1111, they read 15 unsigned and -1 signed, with limits of 0 to 15 and -8 to 7.
TEST(TinyNodes, MaskedIntRegBitFields) {
    const struct {
        const char* fields;
        int length;
        std::vector<std::uint8_t> bytes;
        std::int64_t value, min, max;
    } cases[] = {
        // MSB 0 to LSB 7 of a big-endian 4-byte register is the top byte.
        {"<LSB>7</LSB><MSB>0</MSB><Sign>Unsigned</Sign>", 4, {0x05, 0xAA, 0xBB, 0xCC}, 5, 0, 255},
        // An MSB before the LSB: both are read, bits 3 to 7 of the top byte 0101 0000.
        {"<MSB>3</MSB><LSB>7</LSB><Sign>Unsigned</Sign>", 4, {0x50, 0, 0, 0}, 16, 0, 31},
        {"<LSB>31</LSB><MSB>28</MSB><Sign>Signed</Sign>", 4, {0, 0, 0, 0x0F}, -1, -8, 7},
        {"<LSB>31</LSB><MSB>28</MSB><Sign>Unsigned</Sign>", 4, {0, 0, 0, 0x0F}, 15, 0, 15},
        {"<LSB>31</LSB><MSB>28</MSB><Sign>Signed</Sign>", 4, {0, 0, 0, 0x07}, 7, -8, 7},
        // A one-bit field reads 0 or 1, signed or not, as its limits say.
        {"<Bit>30</Bit>", 4, {0, 0, 0, 0x02}, 1, 0, 1},
        {"<Bit>30</Bit><Sign>Signed</Sign>", 4, {0, 0, 0, 0x02}, 1, 0, 1},
        {"<LSB>63</LSB><MSB>56</MSB><Sign>Unsigned</Sign>", 8, {0, 0, 0, 0, 0, 0, 0, 0x81}, 0x81, 0, 255},
        // Little-endian bit numbers count up from the word's lowest bit: 16 to 31 of 0x56781234.
        {"<LSB>16</LSB><MSB>31</MSB><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess>",
         4,
         {0x34, 0x12, 0x78, 0x56},
         0x5678,
         0,
         65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        // Big-endian unless the case says otherwise: the later Endianess is the one read.
        SMap m(std::string("<MaskedIntReg Name=\"M\"><Address>0x40</Address><Length>") +
               std::to_string(c.length) + "</Length><Endianess>BigEndian</Endianess>" + c.fields +
               "</MaskedIntReg>");
        m.port.Set(0x40, c.bytes);
        auto r = m.Get<ITinyInteger>("M");
        // For a single bit the place is counted from the top as well: bit 30 of a 32-bit word is
        // worth 2, so the last byte 0x02 reads as 1.
        EXPECT_EQ(c.value, r->InternalValue());
        EXPECT_EQ(c.min, r->InternalMin());
        EXPECT_EQ(c.max, r->InternalMax());
    }
    // Writing a field keeps every other bit; bits of the value beyond the field are dropped.
    SMap m("<MaskedIntReg Name=\"M\"><Address>0x40</Address><Length>4</Length><LSB>7</LSB><MSB>0</MSB>"
           "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></MaskedIntReg>");
    m.port.Set(0x40, {0x01, 0xAA, 0xBB, 0xCC});
    // 0x105 needs nine bits and the field has eight, so 0x05 is stored and the ninth bit must not
    // spill over. AA BB CC come through unchanged because the write puts the field into the bytes
    // the register already holds.
    m.Get<ITinyInteger>("M")->InternalSetValue(0x105);
    EXPECT_EQ((std::vector<std::uint8_t>{0x05, 0xAA, 0xBB, 0xCC}), m.port.Get(0x40, 4));

    // Bit 40 cannot exist in a 4-byte register. The error comes from building the SMap, so a bad
    // field is refused at load and not at the first read.
    EXPECT_EQ("Bit field outside the register.", Raised<std::runtime_error>([] {
                  SMap bad("<MaskedIntReg Name=\"M\"><Length>4</Length><LSB>40</LSB></MaskedIntReg>");
              }));
}

// A StructReg is a container whose entries become nodes of their own, each a bit field of the one
// shared address. Address, length, byte order and access mode are written once on the container
// and hold for the entries, unless an entry gives its own.
TEST(TinyNodes, StructRegEntries) {
    SMap m("<StructReg Comment=\"s\"><Address>0x1f0</Address><Length>4</Length><AccessMode>RW</AccessMode>"
           "<pPort>Device</pPort><Endianess>BigEndian</Endianess>"
           "<StructEntry Name=\"Low\"><LSB>31</LSB><MSB>16</MSB><Sign>Signed</Sign></StructEntry>"
           "<StructEntry Name=\"High\"><LSB>15</LSB><MSB>0</MSB><Sign>Unsigned</Sign></StructEntry>"
           "<StructEntry Name=\"Top\"><AccessMode>RO</AccessMode><Bit>0</Bit></StructEntry>"
           "</StructReg>");
    // Three entries make three features, so the StructReg itself is not listed.
    ASSERT_EQ(3u, m.map.featureCount());
    m.port.Set(0x1f0, {0x80, 0x02, 0xFF, 0xFE});
    // The word is 0x8002FFFE. Low takes its lower half, FFFE, which is -2 as a signed number; High
    // takes the upper half; Top is the very first bit, set because the first byte is 0x80.
    EXPECT_EQ(-2, m.Get<ITinyInteger>("Low")->InternalValue());
    EXPECT_EQ(0x8002, m.Get<ITinyInteger>("High")->InternalValue());
    EXPECT_EQ(1, m.Get<ITinyInteger>("Top")->InternalValue());
    // Low takes RW from the container, while Top replaces it with the RO it names itself.
    EXPECT_EQ("RW", ModeOf(*m.map.feature("Low")));
    EXPECT_EQ("RO", ModeOf(*m.map.feature("Top")));
}

// Covers the two float widths and the fixed-size text register, each checked against the exact
// bytes on the port.
TEST(TinyNodes, FloatAndStringRegisters) {
    SMap m(
        "<FloatReg Name=\"F4\"><Address>0x50</Address><Length>4</Length><Endianess>BigEndian</Endianess>"
        "</FloatReg>"
        "<FloatReg Name=\"F8\"><Address>0x60</Address><Length>8</Length><Endianess>LittleEndian</Endianess>"
        "</FloatReg>"
        "<FloatReg Name=\"F2\"><Address>0x70</Address><Length>2</Length></FloatReg>"
        "<StringReg Name=\"S\"><Address>0x80</Address><Length>8</Length></StringReg>");
    auto f4 = m.Get<ITinyFloat>("F4");
    f4->InternalSetValue(0.1);
    // Four bytes cannot hold the double 0.1. The value is rounded to the nearest float,
    // 0x3DCCCCCD, and comes back as that float widened, so the test compares with 0.1f and not
    // with 0.1.
    EXPECT_EQ(static_cast<double>(0.1f), f4->InternalValue());
    EXPECT_EQ((std::vector<std::uint8_t>{0x3D, 0xCC, 0xCC, 0xCD}), m.port.Get(0x50, 4));
    // The limits are those of the stored width: the largest float here, and the largest double for
    // the 8-byte register below.
    EXPECT_EQ(3.4028234663852886e+38, f4->InternalMax());
    EXPECT_EQ(-3.4028234663852886e+38, f4->InternalMin());
    auto f8 = m.Get<ITinyFloat>("F8");
    // 1.5 as a double is 0x3FF8000000000000; stored with the lowest byte first, the two bytes that
    // are not zero come last.
    m.port.Set(0x60, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    EXPECT_EQ(1.5, f8->InternalValue());
    EXPECT_EQ(1.7976931348623157e308, f8->InternalMax());
    // As with integer registers, a width that cannot be decoded passes the load and raises on
    // access.
    EXPECT_EQ("Float register length must be 4 or 8.",
              Raised<std::logic_error>([&] { m.Get<ITinyFloat>("F2")->InternalValue(); }));

    auto s = m.Get<ITinyString>("S");
    // The register is filled with x first, so the zeros expected after abc must have been written.
    // Without the padding, the tail of an older and longer text would show up behind a shorter
    // one.
    m.port.Set(0x80, std::vector<std::uint8_t>(8, 'x'));
    s->InternalSetValue("abc");
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0}), m.port.Get(0x80, 8));
    EXPECT_STREQ("abc", s->InternalValue().c_str());
    // Eight characters fill the register and leave no room for a closing zero, so reading has to
    // stop at the register's length.
    s->InternalSetValue("abcdefgh");
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), m.port.Get(0x80, 8));
    EXPECT_STREQ("abcdefgh", s->InternalValue().c_str());
}

// Covers the ways a register finds its address: a fixed Address, a pAddress node, a pIndex with an
// offset, and a formula node written inside the register. The parts are added together, and the
// port's record of the last address shows the sum.
TEST(TinyNodes, RawRegisterAndAddressing) {
    SMap m(
        "<Integer Name=\"Base\"><Value>0x200</Value></Integer>"
        "<Integer Name=\"Len\"><Value>4</Value></Integer>"
        "<Integer Name=\"Sel\"><Value>0</Value></Integer>"
        "<Register "
        "Name=\"Raw\"><Address>0x100</Address><pAddress>Base</pAddress><pLength>Len</pLength></Register>"
        "<IntReg Name=\"Idx\"><Address>0x300</Address><pIndex Offset=\"0x20\">Sel</pIndex><Length>4</Length>"
        "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>"
        "<IntReg Name=\"Formula\"><IntSwissKnife Name=\"Addr\"><pVariable Name=\"B\">Base</pVariable>"
        "<Formula>B + 8</Formula></IntSwissKnife><Length>4</Length><Endianess>BigEndian</Endianess></IntReg>"
        "<IntReg "
        "Name=\"Anon\"><IntSwissKnife><Formula>0x400</Formula></IntSwissKnife><Address>0x500</Address>"
        "<Length>4</Length><Endianess>BigEndian</Endianess></IntReg>");
    // Address and pAddress add up: 0x100 + 0x200.
    auto raw = m.Get<ITinyRegister>("Raw");
    // The length comes from the node Len, through pLength, and not from a number in the register.
    EXPECT_EQ(4, raw->InternalLength());
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    raw->InternalWrite(bytes, 4);
    EXPECT_EQ(0x300u, m.port.lastAddress);
    EXPECT_EQ(4u, m.port.lastLength);
    // pIndex moves the address by index times offset, and a new index makes the cache stale.
    auto idx = m.Get<ITinyInteger>("Idx");
    m.port.SetBE32(0x300, 1);
    m.port.SetBE32(0x320, 2);
    EXPECT_EQ(1, idx->InternalValue());
    // Moves Idx from 0x300 + 0 * 0x20 to 0x300 + 1 * 0x20. The 1 read before came from the first
    // address, so answering it again would give the value of the wrong cell.
    m.Get<ITinyInteger>("Sel")->InternalSetValue(1);
    EXPECT_EQ(2, idx->InternalValue());
    // The inline formula node stands before its register; an unnamed one adds to Address as a
    // named one does: 0x400 + 0x500.
    m.port.SetBE32(0x208, 77);
    // The formula is B + 8 with B taken from Base, so 0x200 + 8 = 0x208, the address filled above.
    EXPECT_EQ(77, m.Get<ITinyInteger>("Formula")->InternalValue());
    m.port.SetBE32(0x900, 55);
    EXPECT_EQ(55, m.Get<ITinyInteger>("Anon")->InternalValue());
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < m.map.featureCount(); ++i)
        names.push_back(m.map.feature(i)->name().c_str());
    // Inline formula nodes are listed as features too, each just before the register that holds
    // it. The nameless one keeps its place with an empty name, so feature indexes count it.
    EXPECT_EQ((std::vector<std::string>{"Base", "Len", "Sel", "Raw", "Idx", "Addr", "Formula", "", "Anon"}),
              names);
}

// Tells the cache modes apart by counting port reads: two reads, then a write and a third read.
// With WriteAround the first read fetches, the second is answered from the cache, the write drops
// it and the third fetches again, which gives 1 and then 2.
TEST(TinyNodes, CacheModes) {
    const struct {
        const char* cachable;
        int readsAfterTwoReads;
        int readsAfterWriteAndRead;
    } cases[] = {
        {"", 1, 1},                                  // WriteThrough by default
        {"<Cachable>WriteThrough</Cachable>", 1, 1}, // the write leaves the bytes cached
        {"<Cachable>WriteAround</Cachable>", 1, 2},  // the write makes the cache stale
        {"<Cachable>NoCache</Cachable>", 2, 3},      // every read asks the port
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cachable);
        SMap m(std::string("<IntReg Name=\"R\"><Address>0x10</Address><Length>4</Length>") + c.cachable +
               "</IntReg>");
        auto r = m.Get<ITinyInteger>("R");
        r->InternalValue();
        r->InternalValue();
        EXPECT_EQ(c.readsAfterTwoReads, m.port.reads);
        r->InternalSetValue(9);
        // The value just written must come back in every mode; the modes differ in whether the
        // port is asked for it.
        EXPECT_EQ(9, r->InternalValue());
        // The count runs on from the first two reads and is not reset, so NoCache expects 3 here
        // and not 1.
        EXPECT_EQ(c.readsAfterWriteAndRead, m.port.reads);
    }
}

// Four cached registers, each with a different reason to be read again: Inv names an invalidator,
// Sel1 is selected by another node, Ev listens for an event and Plain has none. Plain is the
// control that shows each trigger reaches just its own register.
TEST(TinyNodes, StaleCaches) {
    SMap m("<Integer Name=\"Trigger\"><Value>0</Value></Integer>" +
           IntReg("Inv", "0x10", "<pInvalidator>Trigger</pInvalidator>") + IntReg("Plain", "0x14") +
           "<Integer Name=\"Selector\"><Value>0</Value><pSelected>Sel1</pSelected></Integer>" +
           IntReg("Sel1", "0x18") +
           "<IntReg Name=\"Ev\"><EventID>1A</EventID><Address>0x1c</Address><Length>4</Length>"
           "<Endianess>BigEndian</Endianess></IntReg>");
    auto inv = m.Get<ITinyInteger>("Inv");
    auto plain = m.Get<ITinyInteger>("Plain");
    auto sel1 = m.Get<ITinyInteger>("Sel1");
    auto ev = m.Get<ITinyInteger>("Ev");
    m.port.SetBE32(0x10, 1);
    m.port.SetBE32(0x14, 1);
    m.port.SetBE32(0x18, 1);
    m.port.SetBE32(0x1c, 1);
    // The first read fills the four caches; all the checks below depend on these remembered values
    // of 1.
    for (auto* r : {inv.get(), plain.get(), sel1.get(), ev.get()})
        EXPECT_EQ(1, r->InternalValue());
    // Changes the bytes on the port directly, as a device would by itself. The map is not told, so
    // the caches go on answering 1 until a trigger is pulled.
    m.port.SetBE32(0x10, 2);
    m.port.SetBE32(0x14, 2);
    m.port.SetBE32(0x18, 2);
    m.port.SetBE32(0x1c, 2);
    // Cached until something makes them stale.
    EXPECT_EQ(1, inv->InternalValue());
    // Inv names Trigger as its invalidator, so this write makes Inv read again and leaves Plain
    // and Sel1 alone.
    m.Get<ITinyInteger>("Trigger")->InternalSetValue(5);
    EXPECT_EQ(2, inv->InternalValue());
    EXPECT_EQ(1, plain->InternalValue());
    EXPECT_EQ(1, sel1->InternalValue());
    // Writing a selector makes the nodes it selects stale, since they may now stand for something
    // else. No pInvalidator is needed on Sel1.
    m.Get<ITinyInteger>("Selector")->InternalSetValue(1);
    EXPECT_EQ(2, sel1->InternalValue());
    EXPECT_EQ(1, ev->InternalValue());
    // The EventID text 1A is hexadecimal, so event 0x1b leaves Ev alone and 0x1a makes it stale.
    m.map.OnEvent(0x1b);
    EXPECT_EQ(1, ev->InternalValue());
    m.map.OnEvent(0x1a);
    EXPECT_EQ(2, ev->InternalValue());

    // After Disconnect and a new Connect the cached values still answer.
    m.port.SetBE32(0x14, 3);
    m.map.Disconnect();
    // The device holds 3 by now, but the cached 1 is answered without a port. A write has nowhere
    // to go and raises.
    EXPECT_EQ(1, plain->InternalValue());
    EXPECT_EQ("Write failed.", Raised<std::runtime_error>([&] { plain->InternalSetValue(1); }));
    CMemoryPort other;
    m.map.Connect(&other, "other");
    EXPECT_EQ(1, plain->InternalValue());
    // No read on the new port: connecting does not drop the caches. A caller that switches devices
    // must not expect fresh values from registers that were read before.
    EXPECT_EQ(0, other.reads);
}

// A port that refuses turns into an exception at the node level and into a plain false from
// ReadData and WriteData, so callers at the two levels have to check in different ways.
TEST(TinyNodes, PortFailures) {
    SMap m(IntReg("R", "0x10"));
    auto r = m.Get<ITinyInteger>("R");
    m.port.fail = true;
    EXPECT_EQ("Read failed.", Raised<std::runtime_error>([&] { r->InternalValue(); }));
    EXPECT_EQ("Write failed.", Raised<std::runtime_error>([&] { r->InternalSetValue(1); }));
    m.port.fail = false;
    // A failed write has cached nothing.
    m.port.SetBE32(0x10, 4);
    // Had the refused write of 1 stayed in the cache, this read would answer 1 without asking the
    // device; it has to fetch the 4.
    EXPECT_EQ(4, r->InternalValue());
    std::uint8_t b[4];
    EXPECT_TRUE(m.map.ReadData(0x10, b, 4));
    m.port.fail = true;
    EXPECT_FALSE(m.map.ReadData(0x10, b, 4));
    EXPECT_FALSE(m.map.WriteData(0x10, b, 4));
    CTinyGenICam unconnected;
    // A map that was never connected answers false like a failing port, and does not follow a null
    // pointer.
    EXPECT_FALSE(unconnected.ReadData(0, b, 4));
}

// Covers the kinds that compute their value. In a converter FormulaTo turns the node's value,
// FROM, into what is written to pValue, and FormulaFrom turns the value read there, TO, back
// again. Reg is two unsigned bytes, so its limits of 0 and 65535 show through the converters on
// it.
TEST(TinyNodes, FormulaKinds) {
    SMap m(
        "<IntReg Name=\"Reg\"><Address>0x10</Address><Length>2</Length><Sign>Unsigned</Sign>"
        "<Endianess>BigEndian</Endianess></IntReg>"
        "<Converter Name=\"Conv\"><FormulaTo>FROM * 10</FormulaTo><FormulaFrom>TO / 10.0</FormulaFrom>"
        "<pValue>Reg</pValue></Converter>"
        "<Converter Name=\"Down\"><FormulaTo>100 - FROM</FormulaTo><FormulaFrom>100 - TO</FormulaFrom>"
        "<pValue>Reg</pValue></Converter>"
        "<IntConverter Name=\"IConv\"><FormulaTo>FROM / 2</FormulaTo><FormulaFrom>TO * 2</FormulaFrom>"
        "<pValue>Reg</pValue></IntConverter>"
        "<Converter Name=\"Bare\"><pValue>Reg</pValue></Converter>"
        "<IntSwissKnife Name=\"K1\"><Formula>2.7</Formula></IntSwissKnife>"
        "<IntSwissKnife Name=\"K2\"><Formula>-2.7</Formula></IntSwissKnife>"
        "<IntSwissKnife Name=\"K3\"><Formula>3 > 2</Formula></IntSwissKnife>"
        "<IntSwissKnife Name=\"K4\"><Constant Name=\"C\">3</Constant><Formula>C / 2</Formula></IntSwissKnife>"
        "<SwissKnife Name=\"K5\"><Constant Name=\"C\">3.0</Constant><Formula>C / 2</Formula></SwissKnife>"
        "<SwissKnife Name=\"K6\"><Constant Name=\"C\">3</Constant><Formula>C / 2</Formula></SwissKnife>"
        "<IntSwissKnife Name=\"K7\"><pVariable Name=\"M\">Reg.Max</pVariable><pVariable "
        "Name=\"V\">Reg</pVariable>"
        "<Formula>M - V</Formula></IntSwissKnife>");
    auto conv = m.Get<ITinyFloat>("Conv");
    // FormulaTo gives 1.5 * 10 = 15, which is what the register stores; reading gives 15 / 10.0 =
    // 1.5 again.
    conv->InternalSetValue(1.5);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 15}), m.port.Get(0x10, 2));
    EXPECT_EQ(1.5, conv->InternalValue());
    // The limits go through FormulaFrom as well: 65535 / 10.0 = 6553.5.
    EXPECT_EQ(6553.5, conv->InternalMax());
    EXPECT_EQ(0.0, conv->InternalMin());
    EXPECT_TRUE(conv->hasIncrement());
    // A decreasing formula still answers the smaller image as the minimum.
    EXPECT_EQ(100 - 65535, m.Get<ITinyFloat>("Down")->InternalMin());
    // 100 - 0 is the larger image, so the register's minimum yields the converter's maximum.
    // Without putting the two in order, minimum and maximum would change places.
    EXPECT_EQ(100, m.Get<ITinyFloat>("Down")->InternalMax());
    auto iconv = m.Get<ITinyInteger>("IConv");
    // Stores 10 / 2 = 5. K7 at the end of this test reads the 5, so moving this write changes that
    // result too.
    iconv->InternalSetValue(10);
    EXPECT_EQ(10, iconv->InternalValue());
    EXPECT_EQ((std::vector<std::uint8_t>{0, 5}), m.port.Get(0x10, 2));
    // A converter without formulas loads; the missing formula is reported when a value is asked
    // for.
    EXPECT_EQ("Failed to evaluate formula",
              Raised<std::runtime_error>([&] { m.Get<ITinyFloat>("Bare")->InternalValue(); }));
    // Integer results are cut toward zero, which the negative case shows: -2.7 gives -2, where
    // rounding down would give -3.
    EXPECT_EQ(2, m.Get<ITinyInteger>("K1")->InternalValue());
    EXPECT_EQ(-2, m.Get<ITinyInteger>("K2")->InternalValue());
    EXPECT_EQ(1, m.Get<ITinyInteger>("K3")->InternalValue());
    // Whether a division keeps its fraction depends on its operands: 3 / 2 is 1 even in the
    // floating-point SwissKnife K6, while the constant 3.0 in K5 gives 1.5. The node's kind merely
    // sets the type of the final result.
    EXPECT_EQ(1, m.Get<ITinyInteger>("K4")->InternalValue());
    EXPECT_EQ(1.5, m.Get<ITinyFloat>("K5")->InternalValue());
    EXPECT_EQ(1.0, m.Get<ITinyFloat>("K6")->InternalValue());
    // A variable may name a part of a node: M is Reg.Max, 65535, and V is the current value 5.
    EXPECT_EQ(65535 - 5, m.Get<ITinyInteger>("K7")->InternalValue());
}

// An IntConverter's limits are its formula's images of the node's limits, held within the 64-bit
// range and ordered; its increment is 1 whatever the formula.
TEST(TinyNodes, IntConverterLimitsDoNotOverflow) {
    // Raw has no limits, so the formulas are applied to the ends of the 64-bit range. For the
    // negated case the image of INT64_MIN is 2^63, one too large, and is held at INT64_MAX; the
    // image of INT64_MAX is INT64_MIN + 1, which fits and becomes the minimum.
    const struct {
        const char* what;
        const char* from; // the formula from the node's value (TO)
        const char* to;   // back to the node (FROM)
        std::int64_t value, min, max;
    } cases[] = {
        {"a scale by 100", "TO * 100", "FROM / 100", 10000, INT64_MIN, INT64_MAX},
        {"one more", "TO + 1", "FROM - 1", 101, INT64_MIN + 1, INT64_MAX},
        {"negated", "0 - TO", "0 - FROM", -100, INT64_MIN + 1, INT64_MAX},
        {"halved", "TO / 2", "FROM * 2", 50, INT64_MIN / 2, INT64_MAX / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SMap m(std::string("<Integer Name=\"Raw\"><Value>100</Value></Integer>"
                           "<IntConverter Name=\"C\"><FormulaTo>") +
               c.to + "</FormulaTo><FormulaFrom>" + c.from +
               "</FormulaFrom><pValue>Raw</pValue></IntConverter>");
        // Goes through IInteger, the interface with value and setValue, and not the Internal calls
        // of ITinyInteger that many other tests use.
        auto conv = m.Get<IInteger>("C");
        EXPECT_EQ(c.value, conv->value());
        EXPECT_EQ(c.min, conv->minValue());
        EXPECT_EQ(c.max, conv->maxValue());
        EXPECT_EQ(1, conv->increment());
        // The value read can be written back.
        EXPECT_NO_THROW(conv->setValue(c.value));
    }
    // Within the node's limits the images are exact, the smaller one the minimum.
    SMap m("<Integer Name=\"Raw\"><Value>3</Value><Min>-5</Min><Max>20</Max><Inc>1</Inc></Integer>"
           "<IntConverter Name=\"C\"><FormulaTo>0 - FROM</FormulaTo><FormulaFrom>0 - "
           "TO</FormulaFrom><pValue>Raw</pValue></IntConverter>");
    auto conv = m.Get<IInteger>("C");
    // The images are 0 - 20 = -20 and 0 - (-5) = 5, exchanged so that the smaller one is the
    // minimum.
    EXPECT_EQ(-20, conv->minValue());
    EXPECT_EQ(5, conv->maxValue());
    // -7 lies within -20 to 5 and is stored as 0 - (-7) = 7, which Raw's own limits allow.
    conv->setValue(-7);
    EXPECT_EQ(7, m.Get<IInteger>("Raw")->value());
}

// Every pIndex of a register adds its node's value times its own offset; one without an offset
// counts whole registers (the register's length), never one byte and never another's offset.
TEST(TinyNodes, RegisterWithSeveralIndexes) {
    // Cell gives its first index a fixed offset of 0x40, while Plane takes it from the node
    // Stride. In both, Col has no offset and so counts in register lengths, 4 and 2 bytes. NoCache
    // makes every read reach the port, so the recorded address belongs to the case at hand.
    SMap m("<Integer Name=\"Row\"><Value>0</Value></Integer>"
           "<Integer Name=\"Col\"><Value>0</Value></Integer>"
           "<Integer Name=\"Stride\"><Value>0x100</Value></Integer>"
           "<IntReg Name=\"Cell\"><Address>0x1000</Address><pIndex Offset=\"0x40\">Row</pIndex>"
           "<pIndex>Col</pIndex><Length>4</Length><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>"
           "<Cachable>NoCache</Cachable></IntReg>"
           "<IntReg Name=\"Plane\"><Address>0x2000</Address><pIndex pOffset=\"Stride\">Row</pIndex>"
           "<pIndex>Col</pIndex><Length>2</Length><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>"
           "<Cachable>NoCache</Cachable></IntReg>");
    // For Cell at row 2, column 3 the address is 0x1000 + 2 * 0x40 + 3 * 4 = 0x108C. For Plane at
    // row 1, column 5 it is 0x2000 + 0x100 + 5 * 2 = 0x210A.
    const struct {
        const char* reg;
        std::int64_t row, col;
        std::uint64_t address;
    } cases[] = {
        {"Cell", 0, 0, 0x1000}, {"Cell", 2, 0, 0x1080},  {"Cell", 0, 3, 0x100C},
        {"Cell", 2, 3, 0x108C}, {"Plane", 1, 0, 0x2100}, {"Plane", 1, 5, 0x210A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reg << " " << c.row << "," << c.col);
        m.Get<ITinyInteger>("Row")->InternalSetValue(c.row);
        m.Get<ITinyInteger>("Col")->InternalSetValue(c.col);
        // Read for its side effect: the port notes the address, and the value itself does not
        // matter.
        m.Get<ITinyInteger>(c.reg)->InternalValue();
        EXPECT_EQ(c.address, m.port.lastAddress);
    }
}

// A StringReg of length 0 holds only the empty text: writing it moves no byte and reads back
// empty, and a longer text is refused.
TEST(TinyNodes, EmptyStringRegister) {
    SMap m("<StringReg Name=\"S\"><Address>0x10</Address><Length>0</Length><AccessMode>RW</AccessMode>"
           "</StringReg>");
    auto s = m.Get<IString>("S");
    EXPECT_NO_THROW(s->setValue(""));
    EXPECT_STREQ("", s->value().c_str());
    // One character is already longer than the register, so the text is refused and not cut short.
    EXPECT_THROW(s->setValue("x"), tyx::COutOfRangeException);
}

// One access evaluates a node once, however many paths lead to it: each node of these shapes
// refers to the one below it twice, so evaluation per path would read the register at the bottom
// 2^n times.
TEST(TinyNodes, SharedSubGraphsAreEvaluatedOncePerAccess) {
    // Sixteen levels are quick to evaluate once each, yet evaluation per path would need 2^15 =
    // 32768 reads of R from the top node, far from the single read expected below.
    constexpr int kLevels = 16;
    const std::string reg =
        "<IntReg Name=\"R\"><Address>0x10</Address><Length>4</Length><Sign>Unsigned</Sign>"
        "<Endianess>BigEndian</Endianess><Cachable>NoCache</Cachable></IntReg>";
    // Converters chained pairwise: the value and a variable of each name the one below.
    std::string converters = reg;
    converters += "<IntConverter Name=\"C0\"><pValue>R</pValue><FormulaTo>FROM</FormulaTo>"
                  "<FormulaFrom>TO</FormulaFrom></IntConverter>";
    for (int i = 1; i < kLevels; ++i) {
        // Each converter names the one below twice, as pValue and as variable B. The formula adds
        // B and takes it away again, so the value stays that of R while both references have to be
        // evaluated.
        const std::string below = Numbered("C", i - 1);
        converters += "<IntConverter Name=\"";
        converters += Numbered("C", i);
        converters += "\"><pVariable Name=\"B\">";
        converters += below;
        converters += "</pVariable><pValue>";
        converters += below;
        converters +=
            "</pValue><FormulaTo>FROM</FormulaTo><FormulaFrom>TO + B - B</FormulaFrom></IntConverter>";
    }
    // Integers whose value and availability both come from the one below.
    std::string integers = reg;
    integers += "<Integer Name=\"I0\"><pValue>R</pValue></Integer>";
    for (int i = 1; i < kLevels; ++i) {
        // Here the second path runs through the access rules: to know whether a level is
        // available, the value of the level below is needed.
        const std::string below = Numbered("I", i - 1);
        integers += "<Integer Name=\"";
        integers += Numbered("I", i);
        integers += "\"><pIsAvailable>";
        integers += below;
        integers += "</pIsAvailable><pValue>";
        integers += below;
        integers += "</pValue></Integer>";
    }
    {
        SMap m(converters);
        m.port.SetBE32(0x10, 9);
        auto c = m.Get<IInteger>(Numbered("C", kLevels - 1).c_str());
        EXPECT_EQ(9, c->value());
        // R is NoCache, so this single read is not the register cache at work: results are shared
        // between the paths of one access.
        EXPECT_EQ(1, m.port.reads);
        // The access rules read no register.
        EXPECT_TRUE(c->isReadable());
        EXPECT_EQ(1, m.port.reads);
    }
    {
        SMap m(integers);
        m.port.SetBE32(0x10, 1);
        auto i = m.Get<IInteger>(Numbered("I", kLevels - 1).c_str());
        // The availability of the integers depends on the register's value, so even this question
        // costs a read. R holds 1, and being non-zero it makes each level available.
        EXPECT_TRUE(i->isReadable());
        EXPECT_EQ(1, m.port.reads);
        EXPECT_EQ(1, i->value());
        // A second access reads again. Shared results last for one access, otherwise a NoCache
        // register would go on giving an old value.
        EXPECT_EQ(2, m.port.reads);
        // The write passes down sixteen levels and reaches the port once. Since 5 is not zero, the
        // chain remains available and the value can be read back.
        i->setValue(5);
        EXPECT_EQ(1, m.port.writes);
        EXPECT_EQ(5, i->value());
    }
}

// A chain of count integers, each taking its value from the next; the last holds 7.
std::string IntegerChain(int count) {
    std::string body;
    // Links N0 up to the node before the last; for a count of 1 the loop does not run and the
    // single node carries the value itself.
    for (int i = 0; i + 1 < count; ++i)
        body += "<Integer Name=\"N" + std::to_string(i) + "\"><pValue>N" + std::to_string(i + 1) +
                "</pValue></Integer>";
    return body + "<Integer Name=\"N" + std::to_string(count - 1) + "\"><Value>7</Value></Integer>";
}

// Value references that loop, or chain deeper than a read may follow, are refused at load with a
// message that names a node of them, before any read could recurse without end.
TEST(TinyNodes, ReferenceCyclesAndDeepChainsAreRefusedAtLoad) {
    // A cycle is named by a node on the loop itself: in the case A, B, C, where C refers back to
    // B, the message names B and not A, which merely leads there. In a chain of 100 the named node
    // is N34, the first from the end with more than 64 references ahead of it: 99 - 34 = 65. The
    // chain of 50000 shows that the check itself gets through very long chains.
    const struct {
        const char* what;
        std::string body;
        const char* message;
    } cases[] = {
        {"two integers",
         "<Integer Name=\"A\"><pValue>B</pValue></Integer><Integer Name=\"B\"><pValue>A</pValue></Integer>",
         "Node A refers to itself through a cycle of node references."},
        {"a SwissKnife's own variable",
         "<IntSwissKnife Name=\"S\"><pVariable Name=\"X\">S</pVariable><Formula>X + "
         "1</Formula></IntSwissKnife>",
         "Node S refers to itself through a cycle of node references."},
        {"a converter and its value",
         "<Converter Name=\"C\"><pVariable Name=\"Y\">F</pVariable><FormulaTo>FROM</FormulaTo>"
         "<FormulaFrom>TO</FormulaFrom><pValue>F</pValue></Converter><Float "
         "Name=\"F\"><pValue>C</pValue></Float>",
         "Node C refers to itself through a cycle of node references."},
        {"a loop at the end of a chain",
         "<Integer Name=\"A\"><pValue>B</pValue></Integer><Integer Name=\"B\"><pValue>C</pValue></Integer>"
         "<IntSwissKnife Name=\"C\"><pVariable Name=\"X\">B</pVariable><Formula>X</Formula></IntSwissKnife>",
         "Node B refers to itself through a cycle of node references."},
        {"a chain of 100", IntegerChain(100), "Node N34 begins a chain of node references deeper than 64."},
        {"a chain of 50000", IntegerChain(50000),
         "Node N49934 begins a chain of node references deeper than 64."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTinyGenICam map;
        // Reads no value at all: the exception has to come out of the load.
        EXPECT_EQ(c.message,
                  Raised<std::runtime_error>([&] { map.LoadXMLFromString(Wrap(c.body).c_str(), "x.xml"); }));
    }
    // A chain the reads may follow loads and reads, up to the longest the load allows (64
    // references); selectors and the nodes they select may name each other.
    SMap chain(IntegerChain(40));
    EXPECT_EQ(7, chain.Get<ITinyInteger>("N0")->InternalValue());
    // 65 nodes are joined by 64 references, exactly the limit; one node more would be refused. The
    // limit must hold for the plain read, for the interface's own value and for the access
    // question alike.
    SMap longest(IntegerChain(65));
    EXPECT_EQ(7, longest.Get<ITinyInteger>("N0")->InternalValue());
    EXPECT_EQ(7, longest.Get<IInteger>("N0")->value());
    EXPECT_TRUE(longest.Get<IInteger>("N0")->isWritable());
    // W and O limit each other without a cycle. The maximum of W needs the value of O: 16 - 2 =
    // 14. The maximum of O needs the maximum and the value of W: 14 - 4 = 10. A check that treated
    // a node's value and its limits as one thing would refuse this description.
    SMap limits("<Integer Name=\"W\"><Value>4</Value><pMax>WMax</pMax></Integer>"
                "<Integer Name=\"O\"><Value>2</Value><pMax>OMax</pMax></Integer>"
                "<IntSwissKnife Name=\"WMax\"><pVariable Name=\"X\">O</pVariable><Formula>16 - "
                "X</Formula></IntSwissKnife>"
                "<IntSwissKnife Name=\"OMax\"><pVariable Name=\"X\">W</pVariable><pVariable "
                "Name=\"M\">W.Max</pVariable>"
                "<Formula>M - X</Formula></IntSwissKnife>");
    EXPECT_EQ(14, limits.Get<ITinyInteger>("W")->InternalMax());
    EXPECT_EQ(10, limits.Get<ITinyInteger>("O")->InternalMax());
    // Sel selects V while V takes its value, lock and invalidation from Sel. Selecting is not a
    // reference that reads follow, so the pair is no loop.
    SMap selected("<Integer Name=\"Sel\"><Value>1</Value><pSelected>V</pSelected></Integer>"
                  "<Integer "
                  "Name=\"V\"><pValue>Sel</pValue><pIsLocked>Sel</pIsLocked><pInvalidator>Sel</"
                  "pInvalidator></Integer>");
    EXPECT_EQ(1, selected.Get<ITinyInteger>("V")->InternalValue());
}

// A chain that only a read follows (switches are not checked at load) and that runs deeper than a
// read may follow fails with a message naming its first node, not as a cycle; a loop of switches
// is named a cycle.
TEST(TinyNodes, ReadsRefuseChainsTooDeepByTheirFirstNode) {
    std::string body;
    // Makes A0 to A79, each available if the next one is non-zero; A80 ends the chain. A0
    // therefore has 80 references ahead of it, A10 has 70 and A16 has exactly 64.
    for (int i = 0; i < 80; ++i) {
        body += "<Integer Name=\"";
        body += Numbered("A", i);
        body += "\"><pIsAvailable>";
        body += Numbered("A", i + 1);
        body += "</pIsAvailable><Value>1</Value></Integer>";
    }
    body += "<Integer Name=\"A80\"><Value>1</Value></Integer>";
    body += "<Integer Name=\"X\"><pIsAvailable>Y</pIsAvailable><Value>1</Value></Integer>"
            "<Integer Name=\"Y\"><pIsAvailable>X</pIsAvailable><Value>1</Value></Integer>";
    SMap m(body);
    // The node named is the one the access began with, so the same chain is reported under A0 here
    // and under A10 below. Asking for a value fails as well, because a value read first asks
    // whether the node is available.
    EXPECT_EQ("Node A0 begins a chain of node references deeper than 64.",
              Raised<std::runtime_error>([&] { m.Get<IInteger>("A0")->isAvailable(); }));
    EXPECT_EQ("Node A10 begins a chain of node references deeper than 64.",
              Raised<std::runtime_error>([&] { m.Get<IInteger>("A10")->value(); }));
    // 64 references below A16: within what a read follows.
    EXPECT_TRUE(m.Get<IInteger>("A16")->isAvailable());
    // X and Y switch each other. The description loaded, so the loop is found at this call, and
    // the message calls it a cycle and not a chain that is too deep.
    EXPECT_EQ("Node Y refers to itself through a cycle of node references.",
              Raised<std::runtime_error>([&] { m.Get<IInteger>("X")->isAvailable(); }));
}

// A node that names itself through a reference that its reads, limits or access rules follow is
// refused at load as a cycle, whatever the reference and the node's kind, so that no access can
// recurse until the stack runs out.
TEST(TinyNodes, NodesNamingThemselvesAreRefusedAsCycles) {
    // The elements a plain integer register needs besides its address, so that the self-reference
    // is the only thing wrong with each register case.
    const std::string reg = "<Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign>"
                            "<Endianess>BigEndian</Endianess>";
    // One case per reference that is followed, for each kind that can hold it. The offending node
    // is called N throughout, so one expected message serves the whole table; nodes with other
    // names are helpers that make the rest of the description valid.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"an Integer's pValue", "<Integer Name=\"N\"><pValue>N</pValue></Integer>"},
        {"an Integer's pMin", "<Integer Name=\"N\"><Value>1</Value><pMin>N</pMin></Integer>"},
        {"an Integer's pMax", "<Integer Name=\"N\"><Value>1</Value><pMax>N</pMax></Integer>"},
        {"an Integer's pInc", "<Integer Name=\"N\"><Value>1</Value><pInc>N</pInc></Integer>"},
        {"an Integer's pIsAvailable", "<Integer Name=\"N\"><pIsAvailable>N</pIsAvailable></Integer>"},
        {"an Integer's pIsImplemented", "<Integer Name=\"N\"><pIsImplemented>N</pIsImplemented></Integer>"},
        {"an Integer's pIsLocked", "<Integer Name=\"N\"><pIsLocked>N</pIsLocked></Integer>"},
        {"an Integer's pIndex",
         "<Integer Name=\"N\"><pIndex>N</pIndex><ValueIndexed Index=\"0\">3</ValueIndexed></Integer>"},
        {"an Integer's pValueIndexed",
         "<Integer Name=\"S\"><Value>0</Value></Integer>"
         "<Integer Name=\"N\"><pIndex>S</pIndex><pValueIndexed Index=\"0\">N</pValueIndexed></Integer>"},
        {"an Integer's pValueDefault",
         "<Integer Name=\"S\"><Value>0</Value></Integer>"
         "<Integer Name=\"N\"><pIndex>S</pIndex><pValueDefault>N</pValueDefault></Integer>"},
        {"a Float's pValue", "<Float Name=\"N\"><pValue>N</pValue></Float>"},
        {"a Float's pMin", "<Float Name=\"N\"><Value>1</Value><pMin>N</pMin></Float>"},
        {"a Float's pMax", "<Float Name=\"N\"><Value>1</Value><pMax>N</pMax></Float>"},
        {"a Float's pInc", "<Float Name=\"N\"><Value>1</Value><pInc>N</pInc></Float>"},
        {"a Float's pIsAvailable", "<Float Name=\"N\"><pIsAvailable>N</pIsAvailable></Float>"},
        {"a Float's pIsImplemented", "<Float Name=\"N\"><pIsImplemented>N</pIsImplemented></Float>"},
        {"a Float's pIsLocked", "<Float Name=\"N\"><pIsLocked>N</pIsLocked></Float>"},
        {"a Float's pIndex",
         "<Float Name=\"N\"><pIndex>N</pIndex><ValueIndexed Index=\"0\">3</ValueIndexed></Float>"},
        {"a Boolean's pValue", "<Boolean Name=\"N\"><pValue>N</pValue></Boolean>"},
        {"a Boolean's pIsLocked", "<Integer Name=\"I\"><Value>1</Value></Integer>"
                                  "<Boolean Name=\"N\"><pValue>I</pValue><pIsLocked>N</pIsLocked></Boolean>"},
        {"an Enumeration's pValue",
         "<Enumeration Name=\"N\"><EnumEntry Name=\"A\"><Value>0</Value></EnumEntry><pValue>N</pValue>"
         "</Enumeration>"},
        {"an Enumeration's pIsAvailable",
         "<Enumeration Name=\"N\"><EnumEntry Name=\"A\"><Value>0</Value></EnumEntry>"
         "<pIsAvailable>N</pIsAvailable></Enumeration>"},
        {"a Command's pValue",
         "<Command Name=\"N\"><pValue>N</pValue><CommandValue>1</CommandValue></Command>"},
        {"a Command's pCommandValue",
         "<Integer Name=\"I\"><Value>0</Value></Integer>"
         "<Command Name=\"N\"><pValue>I</pValue><pCommandValue>N</pCommandValue></Command>"},
        {"a String's pValue", "<String Name=\"N\"><pValue>N</pValue></String>"},
        {"a SwissKnife's variable", "<SwissKnife Name=\"N\"><pVariable Name=\"X\">N</pVariable>"
                                    "<Formula>X</Formula></SwissKnife>"},
        {"a SwissKnife's variable of its own maximum",
         "<SwissKnife Name=\"N\"><pVariable Name=\"X\">N.Max</pVariable><Formula>X</Formula></SwissKnife>"},
        {"an IntSwissKnife's pIsAvailable",
         "<IntSwissKnife Name=\"N\"><pIsAvailable>N</pIsAvailable><Formula>1</Formula></IntSwissKnife>"},
        {"a Converter's pValue",
         "<Converter Name=\"N\"><pValue>N</pValue><FormulaTo>FROM</FormulaTo><FormulaFrom>TO</FormulaFrom>"
         "</Converter>"},
        {"a Converter's variable of its own maximum",
         "<Float Name=\"F\"><Value>2</Value></Float>"
         "<Converter Name=\"N\"><pVariable Name=\"M\">N.Max</pVariable><pValue>F</pValue>"
         "<FormulaTo>FROM</FormulaTo><FormulaFrom>TO + M</FormulaFrom></Converter>"},
        {"an IntConverter's variable",
         "<Integer Name=\"I\"><Value>2</Value></Integer>"
         "<IntConverter Name=\"N\"><pVariable Name=\"V\">N</pVariable><pValue>I</pValue>"
         "<FormulaTo>FROM</FormulaTo><FormulaFrom>TO + V</FormulaFrom></IntConverter>"},
        {"an IntReg's pAddress", "<IntReg Name=\"N\"><pAddress>N</pAddress>" + reg + "</IntReg>"},
        {"an IntReg's pIndex",
         "<IntReg Name=\"N\"><Address>0x10</Address><pIndex Offset=\"4\">N</pIndex>" + reg + "</IntReg>"},
        {"an IntReg's pIndex offset",
         "<Integer Name=\"I\"><Value>1</Value></Integer><IntReg Name=\"N\"><Address>0x10</Address>"
         "<pIndex pOffset=\"N\">I</pIndex>" +
             reg + "</IntReg>"},
        {"an IntReg's pIsAvailable",
         "<IntReg Name=\"N\"><Address>0x10</Address><pIsAvailable>N</pIsAvailable>" + reg + "</IntReg>"},
        {"a MaskedIntReg's pAddress",
         "<MaskedIntReg Name=\"N\"><pAddress>N</pAddress><Bit>0</Bit>" + reg + "</MaskedIntReg>"},
        {"a FloatReg's pAddress", "<FloatReg Name=\"N\"><pAddress>N</pAddress><Length>4</Length>"
                                  "<AccessMode>RW</AccessMode><Endianess>BigEndian</Endianess></FloatReg>"},
        {"a StringReg's pLength", "<StringReg Name=\"N\"><Address>0x10</Address><pLength>N</pLength>"
                                  "<AccessMode>RW</AccessMode></StringReg>"},
        {"a Register's pIsImplemented", "<Register Name=\"N\"><Address>0x10</Address><Length>4</Length>"
                                        "<AccessMode>RW</AccessMode><pIsImplemented>N</pIsImplemented>"
                                        "</Register>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTinyGenICam map;
        EXPECT_EQ("Node N refers to itself through a cycle of node references.",
                  Raised<std::runtime_error>([&] { map.LoadXMLFromString(Wrap(c.body).c_str(), "x.xml"); }));
    }

    // References that no read follows may name their own node: a selector that selects itself, a
    // register that its own writes invalidate, a port that every register shares.
    SMap selfSelecting("<Integer Name=\"N\"><Value>1</Value><pSelected>N</pSelected></Integer>");
    auto n = selfSelecting.Get<IInteger>("N");
    // Writing N makes the nodes it selects stale, which here is N itself. The write must come to
    // an end and the new value must remain.
    n->setValue(4);
    EXPECT_EQ(4, n->value());
    SMap selfInvalidating(IntReg("R", "0x10", "<pInvalidator>R</pInvalidator><pPort>R</pPort>"));
    auto r = selfInvalidating.Get<IInteger>("R");
    // The write invalidates the register that is being written. The value must still read back as
    // 9, and naming itself as its port must not affect its access mode.
    r->setValue(9);
    EXPECT_EQ(9, r->value());
    EXPECT_EQ("RW", ModeOf(*r));
}

// The depth guard counts a node that comes back to itself: the nesting of one node's own members
// is shallow, so re-entries past the deepest chain a read may follow are a cycle through the
// node, refused before the stack runs out.
TEST(TinyNodes, TheDepthGuardRefusesANodeReenteringItselfWithoutEnd) {
    SMap m("<Integer Name=\"N\"><Value>1</Value></Integer>");
    // The guard takes the implementation class, not the interface, hence the cast. The plain
    // pointer stays good because the map keeps the node for the whole test.
    auto* node = dynamic_cast<CTinyFeature*>(m.map.feature("N").get());
    ASSERT_TRUE(node);
    // Each call holds its guard while it calls itself, so enter(8) has nine guards on the node at
    // once. The lambda refers to the function by reference, which is what lets it call itself.
    std::function<void(int)> enter = [&](int depth) {
        CTinyDepthGuard guard(node);
        if (depth > 0)
            enter(depth - 1);
    };
    EXPECT_EQ("", Raised<std::runtime_error>([&] { enter(8); }));
    // Far more entries than a read may follow. The guard has to throw long before 10000 nested
    // calls are reached, and the exception then removes the guards already standing.
    EXPECT_EQ("Node N refers to itself through a cycle of node references.",
              Raised<std::runtime_error>([&] { enter(10000); }));
    // The guards unwound: the node may be entered again.
    EXPECT_EQ("", Raised<std::runtime_error>([&] { enter(8); }));
    EXPECT_EQ(1, m.Get<IInteger>("N")->value());
}

// Every description here must fail while loading, with a fixed text for an unknown word, a bad
// formula or a doubled symbol. TO is already a symbol of a converter, so a constant of that name
// counts as a duplicate. A reference to a node that does not exist raises std::out_of_range,
// whichever element holds it.
TEST(TinyNodes, LoadFailures) {
    const struct {
        const char* body;
        const char* message; // "" for std::out_of_range
    } cases[] = {
        {"<Integer Name=\"I\"><Visibility>Master</Visibility></Integer>", "Unrecognized visibility"},
        {"<Integer Name=\"I\"><Representation>Binary</Representation></Integer>",
         "Unrecognized integer representation"},
        {"<Float Name=\"F\"><Representation>HexNumber</Representation></Float>",
         "Unrecognized float representation"},
        {"<IntReg Name=\"R\"><Cachable>Sometimes</Cachable></IntReg>", "Unrecognized cacheable"},
        {"<IntReg Name=\"R\"><Sign>Both</Sign></IntReg>", "Unrecognized integer sign"},
        {"<IntReg Name=\"R\"><Endianess>Middle</Endianess></IntReg>", "Unrecognized integer endianess"},
        {"<MaskedIntReg Name=\"R\"><Sign>Both</Sign></MaskedIntReg>", "Unrecognized integer sign"},
        {"<FloatReg Name=\"R\"><Endianess>Middle</Endianess></FloatReg>", "Unrecognized float endianess"},
        {"<SwissKnife Name=\"S\"><Formula>1 +</Formula></SwissKnife>", "Failed to compile formula"},
        {"<SwissKnife Name=\"S\"><Formula>Q * 2</Formula></SwissKnife>", "Unresolved symbol Q in formula"},
        {"<SwissKnife Name=\"S\"><pVariable Name=\"A\">X.Foo</pVariable><Formula>A</Formula></SwissKnife>",
         "Failed to parse symbol."},
        {"<SwissKnife Name=\"S\"><Constant Name=\"A\">1</Constant><Constant "
         "Name=\"A\">2</Constant></SwissKnife>",
         "Duplicate symbol."},
        {"<Converter Name=\"C\"><Constant Name=\"TO\">1</Constant></Converter>", "Duplicate symbol."},
        {"<Integer Name=\"I\"><pValue>Missing</pValue></Integer>", ""},
        // An element of a kind the interpreter does not know makes no node.
        {"<SmartFeature Name=\"Device\"/><Integer Name=\"I\"><pValue>Device</pValue></Integer>", ""},
        {"<IntReg Name=\"R\"><pInvalidator>Missing</pInvalidator></IntReg>", ""},
        {"<Integer Name=\"I\"><pSelected>Missing</pSelected></Integer>", ""},
        {"<Category Name=\"C\"><pFeature>Missing</pFeature></Category>", ""},
        {"<SwissKnife Name=\"S\"><pVariable Name=\"A\">Missing</pVariable><Formula>A</Formula></SwissKnife>",
         ""},
        {"<Integer Name=\"I\"><pIsAvailable>Missing</pIsAvailable></Integer>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        CTinyGenICam map;
        // An empty message marks the cases of a missing node, for which the exception's type is
        // checked and not its text.
        if (*c.message)
            EXPECT_EQ(c.message, Raised<std::runtime_error>(
                                     [&] { map.LoadXMLFromString(Wrap(c.body).c_str(), "x.xml"); }));
        else
            EXPECT_THROW(map.LoadXMLFromString(Wrap(c.body).c_str(), "x.xml"), std::out_of_range);
    }
    const struct {
        const char* text;
        const char* message;
    } malformed[] = {
        {"<RegisterDescription><Integer Name=\"I\"></RegisterDescription>", "Error parsing xml file: "},
        {"", "Error parsing xml file: "},
        {"<a>\n<b>\n</a>", "Error parsing xml file: "},
    };
    for (const auto& c : malformed) {
        CTinyGenICam map;
        const std::string message =
            Raised<std::runtime_error>([&] { map.LoadXMLFromString(c.text, "x.xml"); });
        // Position 0 means the message starts with the given text. The rest comes from the XML
        // parser and is not compared, apart from the word that introduces the place of the error.
        EXPECT_EQ(0u, message.find(c.message)) << message;
        EXPECT_NE(std::string::npos, message.find(" at ")) << message;
    }
    CTinyGenICam deep;
    EXPECT_EQ("Error parsing xml file: Elements nested too deeply at 0:0",
              Raised<std::runtime_error>([&] {
                  deep.LoadXMLFromString((std::string(5000, '<') + "a").c_str(), "");
              }).substr(0, 0) +
                  Raised<std::runtime_error>([&] {
                      // A thousand elements opened and not closed. The expected complaint is about
                      // the depth and not about the missing end tags, so the nesting limit has to
                      // be met first.
                      std::string t;
                      for (int i = 0; i < 1000; ++i)
                          t += "<g>";
                      deep.LoadXMLFromString(t.c_str(), "");
                  }));
}

// Checks which elements become features and in what order, then how names are looked up when they
// repeat or are missing, and what a second load adds.
TEST(TinyNodes, WalkOrderGroupsAndNames) {
    const std::string flat =
        "<Integer Name=\"A\"/><Integer Name=\"B\"/><Float Name=\"C\"/><Integer Name=\"D\"/>";
    // Holds the same four nodes as the flat text, spread over nested and empty groups. Unknown is
    // not a group, so it is passed over together with the X inside it.
    const std::string grouped =
        "<Group Comment=\"g\"><Integer Name=\"A\"/><Group><Integer Name=\"B\"/>"
        "<Group></Group><Float Name=\"C\"/></Group></Group><Unknown><Integer Name=\"X\"/>"
        "</Unknown><Integer Name=\"D\"/><Group/>";
    auto names = [](CTinyGenICam& map) {
        std::string s;
        for (std::uint32_t i = 0; i < map.featureCount(); ++i)
            s += map.feature(i)->name().c_str();
        return s;
    };
    SMap a(flat), b(grouped);
    EXPECT_EQ("ABCD", names(a.map));
    // Groups leave no trace in the list: their nodes appear in document order as if written at the
    // top level.
    EXPECT_EQ("ABCD", names(b.map));
    // The u matters: feature takes an index as well as a name, and an unsigned literal is plainly
    // an index. One past the last feature answers null.
    EXPECT_FALSE(b.map.feature(4u));
    EXPECT_FALSE(b.map.feature("X"));
    EXPECT_FALSE(b.map.feature(""));

    // Two nodes of one name: both listed, the first answers by name.
    SMap dup("<Integer Name=\"N\"><Value>1</Value></Integer><Integer Name=\"N\"><Value>2</Value></Integer>");
    EXPECT_EQ(2u, dup.map.featureCount());
    EXPECT_EQ(1, dup.Get<ITinyInteger>("N")->InternalValue());
    // A second load appends; a name already present keeps its first node.
    dup.map.LoadXMLFromString(
        Wrap("<Integer Name=\"N\"><Value>3</Value></Integer><Integer Name=\"M\"/>").c_str(), "second.xml");
    // Two nodes from the first load and two from the second. The new N is listed, but looking up
    // the name still gives the first node with its value 1.
    EXPECT_EQ(4u, dup.map.featureCount());
    EXPECT_EQ(1, dup.Get<ITinyInteger>("N")->InternalValue());
    EXPECT_TRUE(dup.map.feature("M"));
    // The nodes pile up over the loads, but the source describes the latest load.
    EXPECT_STREQ("second.xml", dup.map.source().fileName.c_str());

    // The category names nodes that stand after it in the text, so its references are resolved
    // once all nodes are known. The unknown element between the two pFeature entries does not end
    // the list.
    SMap cat("<Category Name=\"Root\"><Description>r</Description><pFeature>A</pFeature><Bogus/>"
             "<pFeature>B</pFeature></Category><Integer Name=\"A\"/><Integer Name=\"B\"/>");
    auto root = cat.Get<ICategory>("Root");
    // Asserted because the next line uses the second member without a null check.
    ASSERT_EQ(2u, root->featureCount());
    EXPECT_STREQ("B", root->feature(1)->name().c_str());
    EXPECT_FALSE(root->feature(2));
}

// Categories that list themselves or each other (a nameless category whose empty pFeature names
// it, two categories naming each other) hold one another shared: the node map must still free
// them all when it goes, which the address sanitizer's leak check sees.
TEST(TinyNodes, CategoriesListingEachOtherAreFreed) {
    // The first body works through the empty string: the category has no name and its pFeature is
    // empty, so the category finds itself.
    for (const char* body : {"<Category><pFeature></pFeature></Category>",
                             "<Category Name=\"A\"><pFeature>A</pFeature></Category>",
                             "<Category Name=\"A\"><pFeature>B</pFeature></Category>"
                             "<Category Name=\"B\"><pFeature>A</pFeature></Category>"}) {
        SCOPED_TRACE(body);
        // Declared outside the block so that it outlives the map. The map's end must empty the
        // category even though someone still holds it, for members that hold each other shared
        // would otherwise keep one another alive.
        tyx::TSharedPtr<ICategory> kept;
        {
            SMap cycle(body);
            tyx::TSharedPtr<IFeature> first = cycle.map.feature(0u);
            ASSERT_TRUE(first);
            kept = first.cast<ICategory>();
            ASSERT_TRUE(kept);
            // Shows that the category really lists a member while the map lives; without this, the
            // count of 0 afterwards would prove nothing.
            EXPECT_EQ(1u, kept->featureCount());
        }
        // A category held past its node map keeps no members.
        EXPECT_EQ(0u, kept->featureCount());
    }
}

// A map that has loaded nothing must still answer each question: no features, null source
// pointers, a null feature for index 0, and an event that finds no node to tell.
TEST(TinyNodes, EmptyInterpreter) {
    CTinyGenICam map;
    EXPECT_EQ(0u, map.featureCount());
    EXPECT_EQ(nullptr, map.source().rawData());
    EXPECT_EQ(nullptr, map.source().text);
    EXPECT_FALSE(map.feature(0u));
    map.OnEvent(0);
}
