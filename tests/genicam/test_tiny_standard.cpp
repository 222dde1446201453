// Descriptions written by hand from the GenApi schema (tests/genicam/descriptions), one per rule
// of the standard that camera descriptions rely on, each walked through the facade by a table of
// steps whose expected values were worked out by hand.
#include "TinyTestPort.h"

#include "TinyGenICam.h"
#include "TinyNodeKinds.h"
#include "tyx/Exceptions.h"
#include "tyx/Log.h"
#include "tyx/test/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tyx::cam::gic;

namespace {

// One step on a loaded description:
//   poke     feature = address (hex), value = bytes (hex) put into the port
//   bytes    the port's bytes at address feature equal expect (hex)
//   int, float, str, enum   the feature's facade value() (enumerations: valueString()) equals expect
//   int=, float=, str=, enum=   the facade's setValue(value) (enumerations: setValueString)
//   min, max  the facade's limits
//   mode     the access mode (RO, WO, RW, NA, NI)
//   tip      the tool tip
//   raises   reading the feature raises an exception whose message is expect
//   raises=  writing value raises expect
//   log      a line of the load's log contains expect
//   absent   no feature of that name exists
//   port     the Port node reads 4 bytes at address value and answers expect (hex)
struct SStep {
    const char* op;
    const char* feature;
    const char* value;
    const char* expect;
};

struct SRule {
    const char* file;
    std::vector<SStep> steps;
};

std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string HexText(const std::vector<std::uint8_t>& bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += kDigits[b >> 4];
        s += kDigits[b & 15];
    }
    return s;
}

std::string Mode(IFeature& f) {
    if (!f.isImplemented())
        return "NI";
    if (!f.isAvailable())
        return "NA";
    if (f.isReadable() && f.isWritable())
        return "RW";
    return f.isReadable() ? "RO" : f.isWritable() ? "WO" : "??";
}

std::string Number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// The facade value of any value feature, as text.
std::string Read(IFeature& f) {
    if (auto* i = dynamic_cast<IInteger*>(&f))
        return std::to_string(i->value());
    if (auto* d = dynamic_cast<IFloat*>(&f))
        return Number(d->value());
    if (auto* s = dynamic_cast<IString*>(&f))
        return s->value().c_str();
    if (auto* e = dynamic_cast<IEnum*>(&f))
        return e->valueString().c_str();
    return "?";
}

void Write(IFeature& f, const char* value) {
    if (auto* i = dynamic_cast<IInteger*>(&f))
        i->setValue(std::strtoll(value, nullptr, 0));
    else if (auto* d = dynamic_cast<IFloat*>(&f))
        d->setValue(std::strtod(value, nullptr));
    else if (auto* s = dynamic_cast<IString*>(&f))
        s->setValue(value);
    else if (auto* e = dynamic_cast<IEnum*>(&f))
        e->setValueString(value);
}

std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::string Limit(IFeature& f, bool max) {
    if (auto* i = dynamic_cast<IInteger*>(&f))
        return std::to_string(max ? i->maxValue() : i->minValue());
    if (auto* d = dynamic_cast<IFloat*>(&f))
        return Number(max ? d->maxValue() : d->minValue());
    return "?";
}

const SRule kRules[] = {
    {"order.xml",
     {
         {"poke", "0", "FFFE", ""},
         {"int", "SignLast", "", "-2"},
         {"mode", "Imposed", "", "RO"},
         {"poke", "8", "80000000", ""},
         {"int", "Flag", "", "1"},
         {"mode", "Flag", "", "RO"},
         {"poke", "10", "0000002A", ""},
         {"int", "Formula", "", "42"},
         {"tip", "Texts", "", "short text"},
         {"int", "Texts", "", "7"},
     }},
    {"address-sums.xml",
     {
         {"poke", "1324", "00000005", ""},
         {"int", "Summed", "", "5"},
         {"poke", "2008", "00000009", ""},
         {"int", "Indexed", "", "9"},
         {"poke", "3010", "0000000B", ""},
         {"int", "IndexedByNode", "", "11"},
         {"int=", "Sel", "3", ""},
         {"poke", "200C", "0000000C", ""},
         {"int", "Indexed", "", "12"},
     }},
    {"indexed.xml",
     {
         {"int", "Gain", "", "10"},
         {"float", "Offset", "", "0.5"},
         {"enum=", "Selector", "B", ""},
         {"poke", "10", "00000007", ""},
         {"int", "Gain", "", "7"},
         {"int=", "Gain", "8", ""},
         {"bytes", "10", "", "00000008"},
         {"float=", "Offset", "2.5", ""},
         {"bytes", "20", "", "0000000000000440"},
         {"enum=", "Selector", "C", ""},
         {"int", "Gain", "", "99"},
         {"float", "Offset", "", "-1.25"},
         {"int=", "Gain", "50", ""},
         {"int", "Gain", "", "50"},
         {"enum=", "Selector", "A", ""},
         {"int", "Gain", "", "10"},
         {"bytes", "10", "", "00000008"},
     }},
    {"expressions.xml",
     {
         {"int", "Payload", "", "614416"},
         {"float", "Ratio", "", "960"},
         {"poke", "30", "00000032", ""},
         {"float", "Scaled", "", "5"},
         {"float=", "Scaled", "7", ""},
         {"bytes", "30", "", "00000046"},
     }},
    {"converters.xml",
     {
         {"poke", "40", "00000004", ""},
         {"float", "ModeHalved", "", "2"},
         {"int", "ModePlusTen", "", "14"},
         {"min", "ModePlusTen", "", "11"},
         {"max", "ModePlusTen", "", "14"},
         {"int=", "ModePlusTen", "11", ""},
         {"bytes", "40", "", "00000001"},
         {"enum", "Mode", "", "Low"},
         {"float=", "ModeHalved", "2", ""},
         {"enum", "Mode", "", "High"},
         {"int", "PlainTripled", "", "9"},
         {"int=", "PlainTripled", "12", ""},
         {"int", "Plain", "", "4"},
     }},
    {"string-value.xml",
     {
         {"poke", "50", "63616D3100000000", ""},
         {"str", "DeviceName", "", "cam1"},
         {"str=", "DeviceName", "xy", ""},
         {"bytes", "50", "", "7879000000000000"},
         {"str", "DeviceName", "", "xy"},
         {"mode", "FixedName", "", "RO"},
         {"str", "Local", "", "here"},
     }},
    {"defaults.xml",
     {
         {"poke", "60", "FEFFFFFF", ""},
         {"int", "Plain", "", "4294967294"},
         {"min", "Plain", "", "0"},
         {"max", "Plain", "", "4294967295"},
         {"int=", "Plain", "258", ""},
         {"bytes", "60", "", "02010000"},
         {"poke", "64", "34120080", ""},
         {"int", "Whole", "", "2147488308"},
         {"min", "Whole", "", "0"},
     }},
    {"widths.xml",
     {
         {"poke", "70", "FEFE", ""},
         {"int", "Byte", "", "254"},
         {"min", "Byte", "", "0"},
         {"max", "Byte", "", "255"},
         {"int", "SignedByte", "", "-2"},
         {"min", "SignedByte", "", "-128"},
         {"max", "SignedByte", "", "127"},
         {"int=", "SignedByte", "-3", ""},
         {"bytes", "70", "", "FEFD"},
         {"poke", "72", "A5", ""},
         {"int", "ByteBits", "", "5"},
         {"max", "ByteBits", "", "15"},
         {"poke", "78", "FFFFFFFFFFFFFFFE", ""},
         {"raises", "Wide", "",
          "Node Wide holds 18446744073709551614, beyond the largest 64-bit signed value."},
         {"min", "Wide", "", "0"},
         {"max", "Wide", "", "9223372036854775807"},
         {"int=", "Wide", "258", ""},
         {"bytes", "78", "", "0000000000000102"},
         {"int", "Wide", "", "258"},
     }},
    {"bit-fields.xml",
     {
         // Little-endian: 0xC5 is 1100 0101, bit 6 set, bits 1 to 3 are 010.
         {"poke", "100", "C5C5", ""},
         {"int", "L1Bit", "", "1"},
         {"int", "L1Range", "", "2"},
         {"max", "L1Range", "", "7"},
         {"int=", "L1Bit", "0", ""},
         {"bytes", "100", "", "85"},
         {"int=", "L1Range", "7", ""},
         {"bytes", "101", "", "CF"},
         // The word 0x1234: bits 4 to 11 are 0x23; 0xAB there makes 0x1AB4.
         {"poke", "102", "3412", ""},
         {"int", "L2Range", "", "35"},
         {"max", "L2Range", "", "255"},
         {"int=", "L2Range", "171", ""},
         {"bytes", "102", "", "B41A"},
         // The word 0x92345678: bit 31 set; cleared it is 0x12345678.
         {"poke", "104", "78563492", ""},
         {"int", "L4Bit", "", "1"},
         {"int=", "L4Bit", "0", ""},
         {"bytes", "104", "", "78563412"},
         // The word 0x12FFFE78: bits 8 to 23 are 0xFFFE, -2 signed; 258 there makes 0x12010278.
         {"poke", "108", "78FEFF12", ""},
         {"int", "L4Range", "", "-2"},
         {"min", "L4Range", "", "-32768"},
         {"max", "L4Range", "", "32767"},
         {"int=", "L4Range", "258", ""},
         {"bytes", "108", "", "78020112"},
         // The word 0x8000000000000001: bit 0 set; cleared the top bit stays.
         {"poke", "110", "0100000000000080", ""},
         {"int", "L8Bit", "", "1"},
         {"int=", "L8Bit", "0", ""},
         {"bytes", "110", "", "0000000000000080"},
         // The word 0x0000000200000001: bits 32 to 63 are 2.
         {"poke", "118", "0100000002000000", ""},
         {"int", "L8Range", "", "2"},
         {"max", "L8Range", "", "4294967295"},
         {"int=", "L8Range", "5", ""},
         {"bytes", "118", "", "0100000005000000"},
         // LSB 15, MSB 0 on the word 0x56781234: bits 0 to 15.
         {"poke", "140", "34127856", ""},
         {"int", "LReversed", "", "4660"},
         // Big-endian: the same bits, numbered from the top of the word.
         {"poke", "120", "C5C5", ""},
         {"int", "B1Bit", "", "1"},
         {"int", "B1Range", "", "2"},
         {"int=", "B1Bit", "0", ""},
         {"bytes", "120", "", "85"},
         {"int=", "B1Range", "7", ""},
         {"bytes", "121", "", "CF"},
         {"poke", "122", "1234", ""},
         {"int", "B2Range", "", "35"},
         {"int=", "B2Range", "171", ""},
         {"bytes", "122", "", "1AB4"},
         {"poke", "124", "92345678", ""},
         {"int", "B4Bit", "", "1"},
         {"int=", "B4Bit", "0", ""},
         {"bytes", "124", "", "12345678"},
         {"poke", "128", "12FFFE78", ""},
         {"int", "B4Range", "", "-2"},
         {"min", "B4Range", "", "-32768"},
         {"int=", "B4Range", "258", ""},
         {"bytes", "128", "", "12010278"},
         {"poke", "130", "8000000000000001", ""},
         {"int", "B8Bit", "", "1"},
         {"int=", "B8Bit", "0", ""},
         {"bytes", "130", "", "8000000000000000"},
         {"poke", "138", "0000000200000001", ""},
         {"int", "B8Range", "", "2"},
         {"int=", "B8Range", "5", ""},
         {"bytes", "138", "", "0000000500000001"},
         // A little-endian structure, the word 0x0000AB01.
         {"poke", "148", "01AB0000", ""},
         {"int", "SLow", "", "1"},
         {"int", "SByte", "", "171"},
         {"int=", "SByte", "18", ""},
         {"bytes", "148", "", "01120000"},
     }},
    {"string-overflow.xml",
     {
         {"str=", "Label", "abcd", ""},
         {"bytes", "80", "", "61626364"},
         {"raises=", "Label", "abcde", "Text of 5 characters does not fit the 4 bytes of Label."},
         {"bytes", "80", "", "61626364"},
         {"str", "Label", "", "abcd"},
     }},
    {"switches.xml",
     {
         {"mode", "LockedByFloat", "", "RO"},
         {"raises=", "LockedByFloat", "1", "Node LockedByFloat is not writable."},
         {"mode", "UnavailableByFloat", "", "NA"},
         {"mode", "AvailableByFloat", "", "RW"},
         {"mode", "MissingByFloat", "", "NI"},
         {"mode", "LockedByEnum", "", "RO"},
         {"poke", "90", "00000000", ""},
         {"mode", "UnavailableByReg", "", "NA"},
     }},
    {"unknown.xml",
     {
         {"mode", "ReadWord", "", "RO"},
         {"log", "", "",
          "CTinyFeature::Load(ReadWord): access mode \"R\" is not a GenICam word; read as RO."},
         {"mode", "WriteWord", "", "WO"},
         {"mode", "NoWord", "", "NA"},
         {"int", "Extra", "", "3"},
         {"log", "", "", "CTinyFeature::Load(Extra): element Colour is not read by this node kind; skipped."},
         {"absent", "Rom", "", ""},
         {"log", "", "", "CTinyGenICam::Load(Rom): ConfRom nodes are not interpreted; skipped."},
         {"log", "", "", "CTinyGenICam::Load(Text): TextDesc nodes are not interpreted; skipped."},
         {"log", "", "", "CTinyGenICam::Load(Key): IntKey nodes are not interpreted; skipped."},
         {"log", "", "", "CTinyGenICam::Load(Lock): AdvFeatureLock nodes are not interpreted; skipped."},
         {"log", "", "", "CTinyGenICam::Load(Thing): Widget is not a node kind; skipped."},
         {"poke", "A0", "01020304", ""},
         {"port", "Device", "A0", "01020304"},
     }},
};

} // namespace

TEST(TinyStandard, HandWrittenDescriptions) {
    for (const SRule& rule : kRules) {
        SCOPED_TRACE(rule.file);
        std::vector<std::string> log;
        const int listener =
            tyx::logger().AddListener([&](const tyx::CString& line) { log.push_back(line.c_str()); });
        gictest::CMemoryPort port;
        CTinyGenICam map;
        map.Connect(&port);
        const std::string loaded = Raised([&] {
            map.LoadXMLFromFile(
                tyx::test::SourcePath(std::string("tests/genicam/descriptions/") + rule.file).c_str());
        });
        tyx::logger().RemoveListener(listener);
        ASSERT_EQ("", loaded);
        for (const SStep& s : rule.steps) {
            const std::string op = s.op;
            SCOPED_TRACE(op + " " + s.feature + " " + s.value);
            if (op == "poke") {
                port.Set(std::stoull(s.feature, nullptr, 16), Hex(s.value));
                continue;
            }
            if (op == "bytes") {
                EXPECT_EQ(s.expect,
                          HexText(port.Get(std::stoull(s.feature, nullptr, 16), std::strlen(s.expect) / 2)));
                continue;
            }
            if (op == "log") {
                bool found = false;
                for (const std::string& line : log)
                    found = found || line.find(s.expect) != std::string::npos;
                EXPECT_TRUE(found) << s.expect;
                continue;
            }
            tyx::TSharedPtr<IFeature> f = map.feature(s.feature);
            if (op == "absent") {
                EXPECT_FALSE(f);
                continue;
            }
            ASSERT_TRUE(f);
            if (op == "int" || op == "float" || op == "str" || op == "enum")
                EXPECT_EQ(s.expect, Read(*f));
            else if (op == "int=" || op == "float=" || op == "str=" || op == "enum=")
                EXPECT_EQ("", Raised([&] { Write(*f, s.value); }));
            else if (op == "min" || op == "max")
                EXPECT_EQ(s.expect, Limit(*f, op == "max"));
            else if (op == "mode")
                EXPECT_EQ(s.expect, Mode(*f));
            else if (op == "tip")
                EXPECT_STREQ(s.expect, f->tooltip().c_str());
            else if (op == "raises")
                EXPECT_EQ(s.expect, Raised([&] { Read(*f); }));
            else if (op == "raises=")
                EXPECT_EQ(s.expect, Raised([&] { Write(*f, s.value); }));
            else if (op == "port") {
                auto* p = dynamic_cast<IPort*>(f.get());
                ASSERT_TRUE(p);
                std::uint8_t bytes[4] = {};
                EXPECT_TRUE(p->Read(std::stoull(s.value, nullptr, 16), bytes, 4));
                EXPECT_EQ(s.expect, HexText({bytes, bytes + 4}));
            } else
                ADD_FAILURE() << "unknown step " << op;
        }
    }
}

TEST(TinyStandard, FacadeExceptionsOfTheNewRules) {
    // The facade answers a value beyond the 64-bit signed range and a text too long for its
    // register with the core library's out-of-range exception.
    gictest::CMemoryPort port;
    CTinyGenICam map;
    map.Connect(&port);
    for (const char* file : {"widths.xml", "string-overflow.xml"})
        map.LoadXMLFromFile(tyx::test::SourcePath(std::string("tests/genicam/descriptions/") + file).c_str());
    port.Set(0x78, Hex("FFFFFFFFFFFFFFFE"));
    EXPECT_THROW(map.feature("Wide").cast<IInteger>()->value(), tyx::COutOfRangeException);
    EXPECT_THROW(map.feature("Label").cast<IString>()->setValue("abcde"), tyx::COutOfRangeException);
}

TEST(TinyStandard, LoadFailuresNameTheirCause) {
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {tyx::test::SourcePath("tests/genicam/descriptions/missing-reference.xml"),
         "Node WidthReg referenced by Width does not exist."},
        // A folder opens as a file on this system, but it is no description.
        {tyx::test::SourcePath("tests/genicam/descriptions"), "Failed to open file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CTinyGenICam map;
        EXPECT_EQ(c.message, Raised([&] { map.LoadXMLFromFile(c.path.c_str()); }));
    }
    // Every kind of reference gives the same text.
    const struct {
        const char* body;
        const char* message;
    } references[] = {
        {"<Category Name=\"C\"><pFeature>Gone</pFeature></Category>",
         "Node Gone referenced by C does not exist."},
        {"<IntSwissKnife Name=\"K\"><pVariable "
         "Name=\"X\">Gone</pVariable><Formula>X</Formula></IntSwissKnife>",
         "Node Gone referenced by K does not exist."},
        {"<IntReg Name=\"R\"><pAddress>Gone</pAddress><Length>4</Length></IntReg>",
         "Node Gone referenced by R does not exist."},
        {"<Integer Name=\"I\"><pIndex>Gone</pIndex><ValueDefault>1</ValueDefault></Integer>",
         "Node Gone referenced by I does not exist."},
    };
    for (const auto& c : references) {
        SCOPED_TRACE(c.body);
        CTinyGenICam map;
        const std::string text = std::string("<RegisterDescription>") + c.body + "</RegisterDescription>";
        EXPECT_EQ(c.message, Raised([&] { map.LoadXMLFromString(text.c_str(), "x.xml"); }));
    }
}
