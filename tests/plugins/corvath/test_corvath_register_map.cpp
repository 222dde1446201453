// The emulator's register map: the 55 registers as the emulated camera's constructor adds them,
// driven through the map's Read and Write as the GenICam port does, with the log lines each
// access writes; the generic register's kinds and the tagged value's text rule; ownership.
#include "EmulatorRegisters.h"
#include "RegisterBytes.h"
#include "RegisterMap.h"

#include "tyx/test/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using tyx::test::CLogCapture;

// Written words and expected ones go through this one helper, so the tables can state a register's
// value as a number such as 770 instead of four bytes.
Bytes Word(std::uint32_t value) {
    Bytes bytes(4);
    tyx::PutUInt32(bytes.data(), value);
    return bytes;
}

// Lays a text out as a fixed-size register holds it: cut at size and filled up with zeros.
// Text("VURK Quelm", 20) is ten characters and ten zeros, so a read of eight bytes from offset 8
// expects Text("lm", 8), the last two characters and six zeros. A text of size characters or more
// gets no terminating zero.
Bytes Text(const char* text, std::size_t size) {
    Bytes bytes(size, 0);
    std::memcpy(bytes.data(), text, std::min(size, std::strlen(text)));
    return bytes;
}

// Gives the float's bit pattern, so that a float register is compared byte for byte and not
// through a rounded number.
Bytes Flt(float value) {
    Bytes bytes(4);
    tyx::PutFlt32(bytes.data(), value);
    return bytes;
}

// One access of a sequence over one map. A read fills a buffer of `length` bytes of 0xAA first,
// so a refused read shows that it left the buffer alone.
struct SAccess {
    const char* what;
    bool write;
    std::uint32_t address;
    Bytes data;           // written bytes, or the buffer expected after a read
    std::uint32_t length; // bytes read (reads only)
    // The answer expected from Read or Write, kept apart from data: the read in the gap after
    // NUCMode answers false and still sets its buffer to zeros, while the other refused reads
    // leave the 0xAA bytes as they were.
    bool ok;
    // The rows expect a line where no register covers the address. A register that does cover it
    // refuses a wrong access, offset or length silently.
    const char* line; // the one log line expected, or null for none
};

const Bytes kUntouched4(4, 0xAA);

// In order: later steps see what earlier ones wrote.
const SAccess kAccesses[] = {
    {"Width reads 1024", false, 0x12500, Word(1024), 4, true, nullptr},
    {"Width takes 770", true, 0x12500, Word(770), 0, true, nullptr},
    {"Width reads 770 back", false, 0x12500, Word(770), 4, true, nullptr},
    {"CameraName whole", false, 0x4E058188, Text("VURK Quelm", 20), 20, true, nullptr},
    {"CameraName 8 bytes at offset 8", false, 0x4E058188 + 8, Text("lm", 8), 8, true, nullptr},
    {"CameraName 20 bytes at offset 8 run past it", false, 0x4E058188 + 8, Bytes(20, 0xAA), 20, false,
     nullptr},
    {"gap after NUCMode reads zeros", false, 0x4E058038, Bytes(4, 0), 4, false,
     "CRegisterHandler::Read: reg addr 0x4E058038 doesn't exist."},
    {"gap after NUCMode refuses a write", true, 0x4E058038, Word(1), 0, false,
     "CRegisterHandler::Write: reg addr 0x4E058038 doesn't exist."},
    {"offset 2 inside Width", false, 0x12502, kUntouched4, 4, false, nullptr},
    {"read-only CameraSerialNumber refuses a write", true, 0x4E058160, Text("Changed", 20), 0, false,
     nullptr},
    {"CameraSerialNumber keeps its text", false, 0x4E058160, Text("Emulator", 20), 20, true, nullptr},
    {"write-only NUCAction refuses a read", false, 0x4E058030, kUntouched4, 4, false, nullptr},
    {"write-only NUCAction takes a write", true, 0x4E058030, Word(0), 0, true, nullptr},
    {"boolean Output0Value takes the byte 7", true, 0x4E0581DC, Bytes{7}, 0, true, nullptr},
    {"boolean Output0Value reads the word 1", false, 0x4E0581DC, Word(1), 4, true, nullptr},
    {"float QueryCaseLowLimit reads its bit pattern", false, 0x4E058124, Flt(278.0f), 4, true, nullptr},
    {"2-byte read of Width", false, 0x12500, Bytes(2, 0xAA), 2, false, nullptr},
    {"2-byte write of Width", true, 0x12500, Bytes{0x01, 0x02}, 0, false, nullptr},
    {"Width unchanged by the short write", false, 0x12500, Word(770), 4, true, nullptr},
    {"3-byte write of a float", true, 0x4E058124, Bytes{1, 2, 3}, 0, false, nullptr},
    {"1-byte read of a boolean", false, 0x4E0581DC, Bytes(1, 0xAA), 1, false, nullptr},
    {"text write inside its field", true, 0x184 + 60, Bytes{'a', 'b', 'c', 'd'}, 0, true, nullptr},
    {"text write past its field", true, 0x184 + 61, Bytes{'a', 'b', 'c', 'd'}, 0, false, nullptr},
};

TEST(CorvathRegisterMap, AccessesOfTheEmulatorMapAnswerAndLogAsTabled) {
    // One map serves the whole table, so a row depends on the rows before it: Width reads 770 near
    // the end because the second row wrote it. Moving or removing a write row changes what later
    // reads must expect.
    tyx::CRegisterHandler map;
    tyx::cam::AddEmulatorRegisters(map);
    ASSERT_EQ(map.size(), 55u);
    for (const SAccess& access : kAccesses) {
        SCOPED_TRACE(access.what);
        // A new capture for each row, so the lines counted below come from this access alone.
        CLogCapture log;
        if (access.write) {
            EXPECT_EQ(
                map.Write(access.address, access.data.data(), static_cast<unsigned>(access.data.size())),
                access.ok);
        } else {
            Bytes buffer(access.length, 0xAA);
            EXPECT_EQ(map.Read(access.address, buffer.data(), access.length), access.ok);
            // The buffer is compared for refused reads too, which is how a read that answers false
            // but has already copied some bytes is caught.
            EXPECT_EQ(buffer, access.data);
        }
        const std::vector<std::string> lines = log.lines();
        if (access.line) {
            // This has to stop the test, since lines[0] does not exist when nothing was logged.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], access.line);
        } else {
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
    }
}

TEST(CorvathRegisterMap, EveryRowReadsItsInitialValueOverItsWholeLength) {
    tyx::CRegisterHandler map;
    tyx::cam::AddEmulatorRegisters(map);
    ASSERT_EQ(tyx::cam::kEmulatorRegisterCount, 55u);
    std::uint32_t previousEnd = 0;
    // The map sorts the rows by address, so the overlap check below does not depend on the order
    // of the table.
    std::map<std::uint32_t, std::uint32_t> ranges;
    for (unsigned i = 0; i < tyx::cam::kEmulatorRegisterCount; ++i)
        ranges[tyx::cam::kEmulatorRegisters[i].address] = tyx::cam::kEmulatorRegisters[i].length;
    for (const auto& [address, length] : ranges) {
        // Equality is allowed: a four-byte register at 0x12500 ends at 0x12504, and the next one
        // may start right there. A start below that end would mean two registers claim the same
        // byte.
        EXPECT_GE(address, previousEnd)
            << std::hex << "register at 0x" << address << " overlaps the one before";
        previousEnd = address + length;
    }
    for (unsigned i = 0; i < tyx::cam::kEmulatorRegisterCount; ++i) {
        const tyx::cam::SEmulatorRegister& row = tyx::cam::kEmulatorRegisters[i];
        SCOPED_TRACE(row.label);
        const tyx::IRegister* reg = map.FindRegister(row.address);
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->length(), row.length);
        EXPECT_EQ(reg->access(), row.access);
        // Asks for the name at the register's last byte, which fails if the map covers less than
        // the row's length. For FlipValue that is 0x4E058274 + 3.
        EXPECT_EQ(map.GetRegisterName(row.address + row.length - 1), row.label);
        Bytes expected;
        // The kind decides which field of the row holds the initial value. Integer and boolean
        // rows share the default branch and read as a four-byte word, so a readable row of those
        // kinds with another length fails the comparison below.
        switch (row.kind) {
        case tyx::regString:
            expected = Text(row.text, row.length);
            break;
        case tyx::regFlt32:
            expected = Flt(static_cast<float>(row.real));
            break;
        default:
            expected = Word(static_cast<std::uint32_t>(row.integer));
            break;
        }
        Bytes buffer(row.length, 0xAA);
        // A write-only register has no readable initial value; that the read is refused is all
        // that can be checked.
        if (row.access == tyx::accessWriteOnly) {
            EXPECT_FALSE(map.Read(row.address, buffer.data(), row.length));
        } else {
            EXPECT_TRUE(map.Read(row.address, buffer.data(), row.length));
            EXPECT_EQ(buffer, expected);
        }
    }
}

TEST(CorvathRegisterMap, RegisterNamesCoverTheRegistersOnly) {
    tyx::CRegisterHandler map;
    tyx::cam::AddEmulatorRegisters(map);
    const struct {
        std::uint32_t address;
        const char* name;
    } cases[] = {
        {0x4E058160 + 1, "CameraSerialNumber"}, // inside a register
        {0x10, "Not Found"},                    // below the lowest register (0x44)
        {0x44, "DeviceModelName"},              // the lowest register's start
        {0x4E058038, "Not Found"},              // the gap after NUCMode
        {0x4E058274 + 3, "FlipValue"},          // the highest register's last byte
        {0x4E058274 + 4, "Not Found"},          // one past it
        {0xFFFFFFFF, "Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(map.GetRegisterName(c.address), c.name);
        // The two lookups must agree: FindRegister gives null exactly where the name is "Not
        // Found".
        EXPECT_EQ(map.FindRegister(c.address) != nullptr, std::strcmp(c.name, "Not Found") != 0);
    }
}

// A register that counts how often each address was destroyed.
class CCountingRegister : public tyx::IRegister {
public:
    // Keeps a reference to the caller's counts, so these must outlive the register. Each register
    // covers four bytes from its address.
    CCountingRegister(std::uint32_t address, std::map<std::uint32_t, int>& destroyed)
        : IRegister(address, 4, "Counting", tyx::accessReadWrite, tyx::regUInt32), m_destroyed(destroyed) {}
    // The first destruction at an address creates its entry at zero and raises it to 1, so an
    // address without an entry was not destroyed and a count of 2 shows a double destruction.
    ~CCountingRegister() override { ++m_destroyed[m_address]; }
    unsigned char Read(unsigned char*, unsigned short, unsigned int) override { return tyx::regReadDone; }
    unsigned char Write(const unsigned char*, unsigned short, unsigned int) override {
        return tyx::regWriteDone;
    }

private:
    std::map<std::uint32_t, int>& m_destroyed;
};

TEST(CorvathRegisterMap, DuplicateStartIsLoggedOnceAndDestroyedLeavingTheMapAsItWas) {
    tyx::CRegisterHandler map;
    tyx::cam::AddEmulatorRegisters(map);
    std::map<std::uint32_t, int> destroyed;
    CLogCapture log;
    // The map takes ownership of the pointer even when it turns the register down, so the caller
    // must not delete it afterwards. The count of 1 below is reached while the map still lives,
    // which shows that the refusal itself destroyed the register.
    map.AddRegister(new CCountingRegister(0x12500, destroyed));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "CRegisterHandler::AddRegister: Duplicate register with address=00012500"});
    EXPECT_EQ(destroyed[0x12500], 1);
    EXPECT_EQ(map.size(), 55u);
    // The register that was there first wins: name and value are still those of the emulator's
    // Width, not of the newcomer.
    EXPECT_EQ(map.GetRegisterName(0x12500), "Width");
    Bytes buffer(4);
    EXPECT_TRUE(map.Read(0x12500, buffer.data(), 4));
    EXPECT_EQ(buffer, Word(1024));
}

TEST(CorvathRegisterMap, DestroyingTheMapDestroysEveryRegisterOnce) {
    std::map<std::uint32_t, int> destroyed;
    // Added out of order: in front, appended, between neighbours.
    const std::uint32_t addresses[] = {0x100, 0x40, 0x400, 0x200, 0x300, 0x80};
    {
        // The inner block ends the map's life before the counts are checked, while the counts
        // themselves live on outside it.
        tyx::CRegisterHandler map;
        for (std::uint32_t address : addresses)
            map.AddRegister(new CCountingRegister(address, destroyed));
        ASSERT_EQ(map.size(), 6u);
        // Looks each register up by its last byte, so the search must work on ranges and must have
        // kept them sorted or found them otherwise, whatever the order in which they were added.
        for (std::uint32_t address : addresses)
            EXPECT_EQ(map.FindRegister(address + 3)->address(), address);
        EXPECT_TRUE(destroyed.empty());
    }
    ASSERT_EQ(destroyed.size(), 6u);
    for (const auto& [address, count] : destroyed)
        EXPECT_EQ(count, 1) << std::hex << address;
}

// The generic register by kind, outside the emulator's table.
struct SKindCase {
    const char* what;
    // The C++ type given to the constructor sets the kind of the register: a signed char makes an
    // int8, a wide text with its size a text of 16-bit units.
    tyx::SValue value;
    bool write;
    unsigned short offset;
    Bytes data; // written, or expected from a read
    std::uint32_t length;
    // The return code of the access. In the rows a completed read gives 0 and a completed write 1;
    // 65 stands where the offset does not fit the value and 69 where the length does not.
    unsigned char code;
};

Bytes Le64(std::uint64_t value) {
    Bytes bytes(8);
    tyx::PutUInt64(bytes.data(), value);
    return bytes;
}

TEST(CorvathRegisterMap, GenericRegisterKindsMoveTheirBytesAndRefuseTheRest) {
    // Narrow integers are read as four bytes: -5 in an int8 is 0xFB and becomes 0xFFFFFFFB, while
    // 0xBEEF in a uint16 becomes 0x0000BEEF. A 64-bit integer can be read whole or by halves, with
    // 0x55667788 at offset 0 and 0x11223344 at offset 4, but a write must bring all eight bytes at
    // offset 0.
    const SKindCase cases[] = {
        {"int8 widened with its sign", tyx::SValue(static_cast<signed char>(-5)), false, 0, Word(0xFFFFFFFB),
         4, 0},
        {"uint16 widened with zeros", tyx::SValue(static_cast<unsigned short>(0xBEEF)), false, 0,
         Word(0xBEEF), 4, 0},
        {"uint16 takes 2 bytes", tyx::SValue(static_cast<unsigned short>(1)), true, 0, Bytes{0x34, 0x12}, 2,
         1},
        {"int16 refuses 1 byte", tyx::SValue(static_cast<short>(1)), true, 0, Bytes{1}, 1, 69},
        {"int64 low word", tyx::SValue(0x1122334455667788ll), false, 0, Word(0x55667788), 4, 0},
        {"int64 high word", tyx::SValue(0x1122334455667788ll), false, 4, Word(0x11223344), 4, 0},
        {"int64 whole", tyx::SValue(0x1122334455667788ll), false, 0, Le64(0x1122334455667788ull), 8, 0},
        {"int64 2 bytes", tyx::SValue(0x1122334455667788ll), false, 0, Bytes(2, 0xAA), 2, 69},
        {"uint64 write at offset 4", tyx::SValue(1ull), true, 4, Word(1), 4, 65},
        {"uint64 write of 4 bytes", tyx::SValue(1ull), true, 0, Word(1), 4, 69},
        {"uint64 write of 8 bytes", tyx::SValue(1ull), true, 0, Le64(7), 8, 1},
        {"double read of 4 bytes", tyx::SValue(1.5), false, 0, Bytes(4, 0xAA), 4, 69},
        {"offset inside a word", tyx::SValue(1), false, 1, Bytes(4, 0xAA), 4, 65},
        {"wide text as 16-bit units", tyx::SValue(L"Ab", 3ul), false, 0, Bytes{'A', 0, 'b', 0, 0, 0}, 6, 0},
        {"raw bytes from an offset", tyx::SValue(static_cast<const void*>("\x01\x02\x03\x04\x05"), 5ul),
         false, 3, Bytes{4, 5}, 2, 0},
    };
    for (const SKindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own register, so unlike in the emulator table no row sees what another
        // wrote.
        tyx::CGenericRegister reg(0x1000, "Reg", tyx::accessReadWrite, c.value);
        if (c.write) {
            EXPECT_EQ(reg.Write(c.data.data(), c.offset, c.length), c.code);
        } else {
            Bytes buffer(c.length, 0xAA);
            EXPECT_EQ(reg.Read(buffer.data(), c.offset, c.length), c.code);
            EXPECT_EQ(buffer, c.data);
        }
    }
}

TEST(CorvathRegisterMap, TextValuesFollowTheSizeRule) {
    const struct {
        const char* text;
        unsigned long size;
        Bytes bytes;
    } cases[] = {
        {"abc", static_cast<unsigned long>(-1), Bytes{'a', 'b', 'c', 0}},
        {"abcdef", 4, Bytes{'a', 'b', 'c', 'd'}}, // no terminating zero
        {"ab", 5, Bytes{'a', 'b', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A size of -1, the largest unsigned long, means the text's own length plus its
        // terminating zero, so "abc" takes four bytes. Any other size in the table is kept to the
        // byte: 4 cuts "abcdef" to "abcd", and 5 fills "ab" up with three zeros.
        const tyx::SValue value(c.text, c.size);
        const tyx::SValue copy = value;
        ASSERT_EQ(copy.size(), c.bytes.size());
        EXPECT_EQ(Bytes(copy.slot.buffer, copy.slot.buffer + copy.size()), c.bytes);
        // A copy owns a buffer of its own; equal bytes at the same address would mean that the two
        // values share storage.
        EXPECT_NE(copy.slot.buffer, value.slot.buffer);
    }
    // A text register shorter than 4 bytes still covers 4, all of them readable.
    tyx::CGenericRegister reg(0x2000, "Short", tyx::accessReadWrite, tyx::SValue("ab", 2ul));
    Bytes buffer(4, 0xAA);
    EXPECT_EQ(reg.Read(buffer.data(), 0, 4), tyx::regReadDone);
    EXPECT_EQ(buffer, (Bytes{'a', 'b', 0, 0}));
}

} // namespace
