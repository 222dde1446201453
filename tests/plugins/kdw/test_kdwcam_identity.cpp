// The two identity readers of the Kdw detection: over a resource tree (database trees written from
// a record) and over a GenICam map (the interpreter behind the adapter on an in-memory port, and
// the facade double whose accesses throw where a case says). Each case states the camera, the
// link it sits on, and the answer, multi-tap verdict and log line expected.
#include "FakeKdwNodeMap.h"
#include "KDWFind.h"
#include "KdwConnectDevice.h"
#include "KdwDetectionRig.h"
#include "MemoryPortCamera.h"

#include "restree/ResTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace tyx::cam::test {
namespace {

// Lines are compared whole and exactly, so the two spaces after "Finder:" in some expected
// messages matter. The lines are held in a local so that both iterators come from the same
// container.
bool Logged(CLogLines& log, const std::string& line) {
    const auto lines = log.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case starts from the same detection setup. The assertion is fatal, so when UseKdwDetection
// fails the test body is not run at all.
class KdwIdentity : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UseKdwDetection(false)); }
};

// ---- over a resource tree ----

struct STreeCase {
    const char* what;
    SKdwTree tree;
    // Tells KDWFind which link question applies: the CoaXPress link count when true, the Camera
    // Link type when false.
    bool coaxpress;
    bool found;
    // Compared only when found is true; for a refused camera the tests demand nothing of the
    // verdict.
    bool multiTap;
    // Null means that no line is looked for, not that the log has to stay empty.
    const char* line; // a line the call writes, or null
};

// The row of the model gives the first verdict and the link may change it. Without CoaXPress, a
// present base link turns QS8120 from multi-tap to single-tap, but a medium link does not raise
// QS5410. With CoaXPress the count decides whatever the row says: two links make QS5410 multi-tap,
// while one link or no count makes QS8120 single-tap.
TEST_F(KdwIdentity, ResourceTree) {
    const char* failed = "tyxcamKDW: Finder:  Failed to read camera name/serial.";
    // QS8120 is a multi-tap row, QS5410 is not.
    const STreeCase cases[] = {
        {"single-tap row", {"QS5410", "1", true}, false, true, false, nullptr},
        {"multi-tap row", {"QS8120", "1", true}, false, true, true, nullptr},
        {"no ready node", {"QS5410", "1", std::nullopt}, false, false, false, failed},
        {"no name", {std::nullopt, "1", true}, false, false, false, failed},
        {"no serial", {"QS5410", std::nullopt, true}, false, false, false, failed},
        {"not ready",
         {"QS5410", "1", false},
         false,
         false,
         false,
         "tyxcamKDW: Finder:  Camera not ready, skipping."},
        {"unknown model",
         {"ZZ1", "1", true},
         false,
         false,
         false,
         "tyxcamKDW: Finder: Unrecognized camera name: ZZ1"},
        {"base link", {"QS8120", "1", true, true, "base"}, false, true, false, nullptr},
        {"BASE link", {"QS8120", "1", true, true, "BASE"}, false, true, false, nullptr},
        {"Base link, not present", {"QS8120", "1", true, false, "Base"}, false, true, true, nullptr},
        {"medium link", {"QS8120", "1", true, true, "medium"}, false, true, true, nullptr},
        {"base link on a single-tap row", {"QS5410", "1", true, true, "base"}, false, true, false, nullptr},
        {"medium link on a single-tap row",
         {"QS5410", "1", true, true, "medium"},
         false,
         true,
         false,
         nullptr},
        {"two links", {"QS5410", "1", true, {}, {}, 2}, true, true, true, nullptr},
        {"one link", {"QS8120", "1", true, {}, {}, 1}, true, true, false, nullptr},
        {"no link count", {"QS8120", "1", true}, true, true, false, nullptr},
        {"two links, not CoaXPress", {"QS5410", "1", true, {}, {}, 2}, false, true, false, nullptr},
    };
    tyx::test::CTempDir folder("kdw-identity");
    int n = 0;
    for (const STreeCase& c : cases) {
        // The counter gives each case its own database, tree0.db, tree1.db and so on, so no case
        // can read a tree left by the one before.
        const std::string file = folder.file("tree" + std::to_string(n++) + ".db");
        ASSERT_EQ(WriteKdwTree(file, c.tree), 0) << c.what;
        resSResTree* tree = nullptr;
        ASSERT_EQ(resOpenDB(&tree, file.c_str()), reserrOk);
        // Created inside the loop and before the call. Three cases expect the same "Failed to
        // read" line, and with one log for all of them the first could satisfy the other two.
        CLogLines log;
        SCameraInfo info;
        // Starts as the opposite of the expected verdict, so a call that finds the camera but
        // never writes the verdict fails the check below.
        bool multiTap = !c.multiTap;
        // Passed as void*, the tree goes to the resource tree reader; the GenICam tests reach the
        // other reader through the same name with a shared pointer.
        EXPECT_EQ(KDWFind(static_cast<void*>(tree), c.coaxpress, info, multiTap), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(multiTap, c.multiTap) << c.what;
        }
        if (c.line) {
            EXPECT_TRUE(Logged(log, c.line)) << c.what;
        }
        // The checks since the tree was opened are all non-fatal, so this line is reached even
        // when a case fails and the tree is released each time.
        resDestroy(tree);
    }
}

// ---- over GenICam, through the adapter ----

// A camera whose features the interpreter reads from registers: "Ready", the model and serial
// under the names a case picks, and optionally the link features.
struct SGenICamCamera {
    const char* modelFeature = "CameraModel";
    const char* serialFeature = "CameraSerial";
    // Has to fit the 16 bytes that Text declares for a string register.
    std::string model = "QS8120";
    bool ready = true;
    // Empty leaves the feature out of the description altogether, which is not the same as 0: that
    // declares the feature and makes it read as Base.
    std::optional<std::uint32_t> cameraLinkType = {}; // with "CameraLinkTypeAvailable" true
    std::optional<std::uint32_t> linkCount = {};      // with "CoaXPressLinkCountAvailable" true
};

// Fills the registers first and then writes a GenICam description that points at them. The layout
// is ready at 0x00, the shared availability flag at 0x04, link type at 0x08, link count at 0x0C,
// model at 0x10 and serial at 0x30. The two texts take 16 bytes each, so 0x10 to 0x1F and 0x30 to
// 0x3F do not overlap.
class CIdentityCamera : public kdw::test::CMemoryPortCamera {
public:
    explicit CIdentityCamera(const SGenICamCamera& c) : CMemoryPortCamera(0x100) {
        Store(0x00, c.ready ? 1u : 0u);
        // Only the characters are copied, without a terminator. For QS8120 that is 6 of the 16
        // bytes, and the rest of the register keeps what the base class put there.
        std::memcpy(Registers(0x10), c.model.data(), c.model.size());
        std::memcpy(Registers(0x30), "SN77", 4);
        // One register answers for both availability features. It can hold 1 in every case because
        // a feature is visible only when the description below declares it.
        Store(0x04, 1u);
        Store(0x08, c.cameraLinkType.value_or(0));
        Store(0x0C, c.linkCount.value_or(0));
        // The text features take whatever names the case picks. A name such as SomethingElse still
        // gives a valid node with a readable value, so the reader can miss it only by its name.
        std::string body = Boolean("Ready", 0x00) + Text(c.modelFeature, 0x10) + Text(c.serialFeature, 0x30);
        // The enumeration takes its value from the register at 0x08: a stored 0 reads as Base, 1
        // as Medium and 2 as Full.
        if (c.cameraLinkType)
            body +=
                Boolean("CameraLinkTypeAvailable", 0x04) +
                "  <Enumeration Name=\"CameraLinkType\"><EnumEntry Name=\"Base\"><Value>0</Value></EnumEntry>"
                "<EnumEntry Name=\"Medium\"><Value>1</Value></EnumEntry><EnumEntry "
                "Name=\"Full\"><Value>2</Value>"
                "</EnumEntry><pValue>CameraLinkTypeReg</pValue></Enumeration>\n" +
                IntReg("CameraLinkTypeReg", 0x08);
        if (c.linkCount)
            body +=
                Boolean("CoaXPressLinkCountAvailable", 0x04) +
                "  <Integer Name=\"CoaXPressLinkCount\"><pValue>CoaXPressLinkCountReg</pValue></Integer>\n" +
                IntReg("CoaXPressLinkCountReg", 0x0C);
        // Root lists only Ready. The other features are found by name, so they need no category.
        Start("<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"KdwIdentityTest\">\n"
              "  <Category Name=\"Root\"><pFeature>Ready</pFeature></Category>\n" +
                  body + "</RegisterDescription>\n",
              "identity.xml");
    }

private:
    static std::string Hex(std::uint32_t address) {
        // Large enough for any address: "0x", at most eight digits and the terminator take 11
        // characters. 0x0C becomes "0xC".
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", address);
        return text;
    }
    // Length 4 matches the 32-bit values put in by Store, and NoCache makes each read go to the
    // port instead of a remembered value.
    static std::string IntReg(const std::string& name, std::uint32_t address) {
        std::string text = "  <IntReg Name=\"";
        text += name;
        text += "\"><Address>";
        text += Hex(address);
        text += "</Address><Length>4</Length><AccessMode>RO</AccessMode><Cachable>NoCache</Cachable>"
                "<Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n";
        return text;
    }
    // Writes two nodes, for example Ready and the ReadyReg it points to. No on or off value is
    // given, so GenICam's defaults apply: 1 is true and 0 is false.
    static std::string Boolean(const std::string& name, std::uint32_t address) {
        std::string text = "  <Boolean Name=\"";
        text += name;
        text += "\"><pValue>";
        text += name;
        text += "Reg</pValue></Boolean>\n";
        text += IntReg(name + "Reg", address);
        return text;
    }
    static std::string Text(const std::string& name, std::uint32_t address) {
        std::string text = "  <StringReg Name=\"";
        text += name;
        text += "\"><Address>";
        text += Hex(address);
        text += "</Address><Length>16</Length><AccessMode>RO</AccessMode><Cachable>NoCache</Cachable></"
                "StringReg>\n";
        return text;
    }
};

struct SGenICamCase {
    const char* what;
    SGenICamCamera camera;
    bool coaxpress;
    bool found;
    bool multiTap;
    const char* line;
};

// Covers the accepted names, CameraModel or DeviceModelName with CameraSerial, DeviceID or
// DeviceSerialNumber, and then the link rules. Unlike the tree reader, this one keeps the verdict
// of the row when CoaXPress is asked for but no link count exists: QS8120 stays multi-tap.
TEST_F(KdwIdentity, GenICamThroughTheAdapter) {
    const char* missing = "tyxcamKDW: Finder:  Model/Serial/Ready registers missing.";
    // Each case replaces only the leading fields of SGenICamCamera; the others keep their
    // defaults, a ready QS8120 without link features. In "two links" the {} leaves the Camera Link
    // type out, so that 2u becomes the link count.
    const SGenICamCase cases[] = {
        {"camera names", {}, false, true, true, nullptr},
        {"device model and device id", {"DeviceModelName", "DeviceID"}, false, true, true, nullptr},
        {"device model and serial number",
         {"DeviceModelName", "DeviceSerialNumber"},
         false,
         true,
         true,
         nullptr},
        {"no model", {"SomethingElse", "CameraSerial"}, false, false, false, missing},
        {"no serial", {"CameraModel", "SerialOfAnotherName"}, false, false, false, missing},
        {"not ready",
         {"CameraModel", "CameraSerial", "QS8120", false},
         false,
         false,
         false,
         "tyxcamKDW: Finder:  Camera is not ready, skipping."},
        {"base link", {"CameraModel", "CameraSerial", "QS8120", true, 0u}, false, true, false, nullptr},
        {"medium link", {"CameraModel", "CameraSerial", "QS8120", true, 1u}, false, true, true, nullptr},
        {"base link, single-tap row",
         {"CameraModel", "CameraSerial", "QS5410", true, 0u},
         false,
         true,
         false,
         nullptr},
        {"no link count, row kept", {"CameraModel", "CameraSerial", "QS8120"}, true, true, true, nullptr},
        {"no link count, single row kept",
         {"CameraModel", "CameraSerial", "QS5410"},
         true,
         true,
         false,
         nullptr},
        {"two links", {"CameraModel", "CameraSerial", "QS5410", true, {}, 2u}, true, true, true, nullptr},
        {"one link", {"CameraModel", "CameraSerial", "QS8120", true, {}, 1u}, true, true, false, nullptr},
    };
    for (const SGenICamCase& c : cases) {
        tyx::TSharedPtr<gic::IGenICam> map(new CIdentityCamera(c.camera));
        CLogLines log;
        SCameraInfo info;
        bool multiTap = !c.multiTap;
        EXPECT_EQ(KDWFind(map, c.coaxpress, info, multiTap), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(multiTap, c.multiTap) << c.what;
            // The identity is model, space and serial, "QS8120 SN77" by default, whichever feature
            // names supplied the two parts.
            EXPECT_EQ(info.identity, c.camera.model + " SN77") << c.what;
        }
        if (c.line) {
            EXPECT_TRUE(Logged(log, c.line)) << c.what;
        }
    }
}

// A feature of another kind counts as missing.
TEST_F(KdwIdentity, GenICamFeatureOfAnotherKindIsMissing) {
    using kdw::test::FakeKdwNodeMap;
    // Held by its concrete type so that features can be added; it is converted to the interface
    // only for the call.
    tyx::TSharedPtr<FakeKdwNodeMap> map(new FakeKdwNodeMap());
    // Ready is an integer here. Its value 1 would pass for true, so only the kind of the feature
    // can make the reader refuse the camera.
    map->AddInteger("Ready", 1).AddString("CameraModel", "QS5410").AddString("CameraSerial", "1");
    SCameraInfo info;
    bool multiTap = false;
    CLogLines log;
    EXPECT_FALSE(KDWFind(tyx::TSharedPtr<gic::IGenICam>(map), false, info, multiTap));
    EXPECT_TRUE(Logged(log, "tyxcamKDW: Finder:  Model/Serial/Ready registers missing."));
}

// ---- the exceptions of each phase, through the facade double ----

TEST_F(KdwIdentity, GenICamExceptionsOfEachPhase) {
    using kdw::test::EAccess;
    using kdw::test::EFault;
    using kdw::test::FakeKdwNodeMap;
    // Each of the three phases, identity, Camera Link type and CoaXPress count, gets one standard
    // exception, whose text ends the log line, and one non-standard exception, which has no text
    // to log.
    struct SFaultCase {
        const char* feature; // the feature whose look-up throws
        EFault fault;
        // Selects the link phase that runs, so the Camera Link faults need false and the CoaXPress
        // faults need true to be reached.
        bool coaxpress;
        const char* line;
    } cases[] = {
        {"Ready", EFault::Runtime, false,
         "tyxcamKDW: Finder:  Caught exception trying to read model/serial/ready fake runtime error."},
        {"CameraSerial", EFault::NonStandard, false,
         "tyxcamKDW: Finder:  Caught unknown exception trying to read model/serial/ready."},
        {"CameraLinkTypeAvailable", EFault::Timeout, false,
         "tyxcamKDW: Finder: Caught exception trying to read camera link type fake time-out."},
        {"CameraLinkType", EFault::NonStandard, false,
         "tyxcamKDW: Finder: Caught unknown exception trying to read camera link type."},
        {"CoaXPressLinkCountAvailable", EFault::OutOfRange, true,
         "tyxcamKDW: Finder: Caught exception trying to read coaxpress type fake out of range."},
        {"CoaXPressLinkCount", EFault::NonStandard, true,
         "tyxcamKDW: Finder: Caught unknown exception trying to read coaxpress type."},
    };
    for (const SFaultCase& c : cases) {
        tyx::TSharedPtr<FakeKdwNodeMap> map(new FakeKdwNodeMap());
        // A multi-tap row whose link features are all there, so every phase runs.
        map->AddBoolean("Ready", true).AddString("CameraModel", "QS8120").AddString("CameraSerial", "1");
        // Both availability flags are true; otherwise the reader would have no reason to look up
        // CameraLinkType or CoaXPressLinkCount, and their faults would not fire.
        map->AddBoolean("CameraLinkTypeAvailable", true)
            .AddEnum("CameraLinkType", 1, {{"Base", 0}, {"Medium", 1}});
        map->AddBoolean("CoaXPressLinkCountAvailable", true).AddInteger("CoaXPressLinkCount", 2);
        map->Fail(c.feature, EAccess::Lookup, c.fault);
        CLogLines log;
        SCameraInfo info;
        bool multiTap = false;
        // An exception in a link phase refuses the camera too, although its model, serial and
        // ready state have already been read.
        EXPECT_FALSE(KDWFind(tyx::TSharedPtr<gic::IGenICam>(map), c.coaxpress, info, multiTap)) << c.feature;
        EXPECT_TRUE(Logged(log, c.line)) << c.feature;
    }
}

} // namespace
} // namespace tyx::cam::test
