// The whole C API of the resource tree, run unchanged over every transport: a database tree, the
// test server over TCP and over a pty pair, and a UVC tunnel.
#include "TestTransports.h"
#include "restree/ResTree.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using tyx::res::test::CTransportFixture;
using tyx::res::test::ETransport;
using tyx::test::CTempDir;

namespace {

// A node name made of quotes, SQL text and LIKE wildcards: stored and read back literally.
const char* const kSqlNode = ".quote's \"node\"; DROP TABLE nodes;--%_";
// Value of the node above. BuildTree stores it, and StringsAndTaggedValues expects the same bytes
// back over each transport, quote and comment marks included.
const char* const kSqlValue = "value 'x'); DELETE FROM nodes; --";

// Value-initialising the struct leaves the fields not set here at zero. The nodes built from it
// are all readable; writable and hex are the parts that tests vary.
resSAttributes Attributes(std::uint8_t type, bool writable = true, bool hex = false) {
    resSAttributes a{};
    a.type = type;
    a.readable = true;
    a.writable = writable;
    a.hintHex = hex;
    return a;
}

// The attributes come in by value so that callers can pass the result of Attributes() directly and
// the API still gets an address. ASSERT_EQ returns only from this helper: a failed add is recorded
// with its path, but BuildTree goes on with the next node.
void AddNode(resSResTree* t, const char* path, resSAttributes a, const resSValue* value,
             const resSLimits* limits = nullptr) {
    ASSERT_EQ(reserrOk, resAddResource(t, path, &a, limits, value)) << path;
}

// size is the payload's width in bytes, 4 for an int32; the sibling builders set 8, 1 and the text
// length in the same way.
resSValue Int(std::int32_t v) {
    resSValue value{};
    value.type = resTypeInt32;
    value.value.int32Value = v;
    value.size = 4;
    return value;
}

resSValue Double(double v) {
    resSValue value{};
    value.type = resTypeDouble;
    value.value.doubleValue = v;
    value.size = 8;
    return value;
}

resSValue Bool(bool v) {
    resSValue value{};
    value.type = resTypeBool;
    value.value.boolValue = v;
    value.size = 1;
    return value;
}

// Only borrows v, which must outlive the returned value. size counts the terminating NUL, so
// "camera" has size 7, the size StringsAndTaggedValues expects from resGet.
resSValue Text(const char* v) {
    resSValue value{};
    value.type = resTypeASCII;
    value.value.asciiValue = const_cast<char*>(v);
    value.size = static_cast<std::uint32_t>(std::strlen(v) + 1);
    return value;
}

// The tree every test starts from.
void BuildTree(const std::string& file) {
    // The tree is built on the database file itself, because adding nodes over the other
    // transports answers reserrNotSupported. A parent has to be added before its children: adding
    // below a missing node fails with reserrPathNotFound.
    resSResTree* t = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&t, file.c_str()));
    // One variable serves all the simple values: (v = Int(300)) assigns it and yields an lvalue
    // whose address can be taken, which a temporary would not allow. The pointer describes that
    // value only until the next assignment.
    resSValue v;
    AddNode(t, ".system", Attributes(resTypeEntry), nullptr);
    AddNode(t, ".system.ready", Attributes(resTypeBool), &(v = Bool(true)));
    // Both ends belong to the range: the setter test writes 1000 and -1000 with success and has
    // 1001 refused.
    resSLimits range{};
    range.kind = resLimitsInt32;
    range.minInt32 = -1000;
    range.maxInt32 = 1000;
    AddNode(t, ".system.count", Attributes(resTypeInt32), &(v = Int(300)), &range);
    // Has no limits, so the setter test can wrap it to -1, and its -2 shows the getters'
    // conversion to unsigned types.
    AddNode(t, ".system.negative", Attributes(resTypeInt32), &(v = Int(-2)));
    // The setter test writes the minimum 0.5 with success and has 5.0 refused.
    resSLimits gainRange{};
    gainRange.kind = resLimitsDouble;
    gainRange.minDouble = 0.5;
    gainRange.maxDouble = 4.0;
    AddNode(t, ".system.gain", Attributes(resTypeDouble), &(v = Double(1.5)), &gainRange);
    AddNode(t, ".system.name", Attributes(resTypeASCII), &(v = Text("camera")));
    resSLimits modes{};
    modes.kind = resLimitsASCII;
    // The list is a run of NUL-terminated strings closed by an empty one. The written \0 ends
    // "full", and the literal's own terminator supplies the closing empty string.
    char allowed[] = "base\0medium\0full\0";
    modes.allowedValues = allowed;
    AddNode(t, ".system.mode", Attributes(resTypeASCII), &(v = Text("base")), &modes);
    AddNode(t, ".system.readonly", Attributes(resTypeInt32, false), &(v = Int(7)));
    AddNode(t, ".system.hex", Attributes(resTypeInt32, true, true), &(v = Int(0xABC)));
    // Five UTF-16 units and a terminator, so size is 12 bytes. The units 0xFC and 0xDF lie outside
    // ASCII and become two bytes each when resGetString answers the text as UTF-8.
    std::uint16_t wide[] = {'G', 'r', 0xFC, 0xDF, 'e', 0};
    resSValue w{};
    w.type = resTypeUnicode;
    w.value.unicodeValue = wide;
    w.size = sizeof(wide);
    AddNode(t, ".system.wide", Attributes(resTypeUnicode), &w);
    // Shares the text prefix ".system" but is a sibling of that node, not a child.
    // AddAndUnlinkResources relies on it to show that unlinking .system removes by component and
    // not by prefix.
    AddNode(t, ".systemX", Attributes(resTypeInt32), &(v = Int(1)));
    AddNode(t, ".image", Attributes(resTypeEntry), nullptr);
    // Added in the order c, a, b, which is not alphabetical, so ChildrenInTreeOrderAndWalking can
    // tell insertion order from sorted order. c stays without children, for the case of an empty
    // list.
    AddNode(t, ".image.c", Attributes(resTypeEntry), nullptr);
    AddNode(t, ".image.a", Attributes(resTypeEntry), nullptr);
    AddNode(t, ".image.b", Attributes(resTypeInt32), &(v = Int(2)));
    // Added after .image.b, yet a depth-first walk has to report it before .image.b, since it lies
    // below .image.a.
    AddNode(t, ".image.a.leaf", Attributes(resTypeInt32), &(v = Int(3)));
    // The name holds no dot after the first, so the whole SQL text is one component directly below
    // the root.
    AddNode(t, kSqlNode, Attributes(resTypeASCII), &(v = Text(kSqlValue)));
    // The file tests create their files below /data, and creating a file in a missing directory
    // fails with reserrPathNotFound.
    ASSERT_EQ(reserrOk, resCreateDir(t, "/data"));
    // This handle is closed before the fixture or a test opens the same file again.
    ASSERT_EQ(reserrOk, resDestroy(t));
}

// Each test gets a fresh directory and tree, so writes and deletions in one test do not reach
// another. Members are destroyed in reverse order, so m_dir, declared first, outlives the fixture
// that works in it.
class ResTreeApi : public ::testing::TestWithParam<ETransport> {
protected:
    // A fatal failure here, including one inside BuildTree, makes GoogleTest skip the test body,
    // so the tests can use m_tree without checking it.
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        m_file = m_dir.path() + "/tree.resdb";
        BuildTree(m_file);
        ASSERT_EQ(reserrOk, m_fixture.Open(GetParam(), m_file, m_dir.path(), &m_tree));
    }
    // GoogleTest runs this after a failed SetUp too, so Close can be called on a fixture that was
    // not opened.
    void TearDown() override { m_fixture.Close(); }
    // Selects the branch in tests of calls that only a database tree supports: the value-set
    // callback and adding or unlinking nodes.
    bool database() const { return GetParam() == ETransport::Database; }

    CTempDir m_dir;
    std::string m_file;
    CTransportFixture m_fixture;
    resSResTree* m_tree = nullptr;
};

// Every getter through one signature: the code and the output as a double. The output starts
// at 99 so that a getter that leaves it alone on failure is caught.
template <class T, int (*F)(resSResTree*, const char*, T*)>
std::pair<int, double> Read(resSResTree* t, const char* path) {
    // For bool the 99 turns into true, so an output left alone reads as 1, which still differs
    // from the 0 expected on failure.
    T value = static_cast<T>(99);
    int rc = F(t, path, &value);
    // A double holds every 8-, 16- and 32-bit integer and every float exactly, so the cases can be
    // compared with == whatever T is.
    return {rc, static_cast<double>(value)};
}

// One row of the table: read is an instance of Read bound to one getter, and getter is its name
// for the failure message.
struct SGetterCase {
    const char* getter;
    std::pair<int, double> (*read)(resSResTree*, const char*);
    const char* path;
    int rc;
    double value;
};

// Integer getters keep the low bits of an int32 node, and a bool node reads as 0 or 1 through
// them. An int32 node widens to double, but a double node is refused by the integer getter, and a
// bool node by the double getter.
TEST_P(ResTreeApi, TypedGettersConvertToTheirWidthAndZeroOnFailure) {
    // 300 as uint8 is 300 - 256 = 44, and -2 becomes 254, 65534 or 4294967294 by width.
    // "system.count" shows that the leading dot may be left out, while the empty component in
    // ".system..count" is not skipped and gives reserrPathNotFound.
    const SGetterCase cases[] = {
        {"UInt8", Read<uint8_t, resGetUInt8>, ".system.count", reserrOk, 44},
        {"UInt8", Read<uint8_t, resGetUInt8>, ".system.negative", reserrOk, 254},
        {"Int8", Read<int8_t, resGetInt8>, ".system.negative", reserrOk, -2},
        {"UInt16", Read<uint16_t, resGetUInt16>, ".system.count", reserrOk, 300},
        {"UInt16", Read<uint16_t, resGetUInt16>, ".system.negative", reserrOk, 65534},
        {"Int16", Read<int16_t, resGetInt16>, ".system.negative", reserrOk, -2},
        {"UInt32", Read<uint32_t, resGetUInt32>, ".system.negative", reserrOk, 4294967294.0},
        {"Int32", Read<int32_t, resGetInt32>, ".system.count", reserrOk, 300},
        {"Int", Read<int, resGetInt>, "system.count", reserrOk, 300},
        {"Int32", Read<int32_t, resGetInt32>, ".system.ready", reserrOk, 1},
        {"Bool", Read<bool, resGetBool>, ".system.ready", reserrOk, 1},
        {"Bool", Read<bool, resGetBool>, ".system.count", reserrOk, 1},
        {"Flt32", Read<float, resGetFlt32>, ".system.gain", reserrOk, 1.5},
        {"Flt64", Read<double, resGetFlt64>, ".system.gain", reserrOk, 1.5},
        {"Double", Read<double, resGetDouble>, ".system.count", reserrOk, 300},
        {"Int32", Read<int32_t, resGetInt32>, ".system.gain", reserrTypeMismatch, 0},
        {"Int32", Read<int32_t, resGetInt32>, ".system.name", reserrTypeMismatch, 0},
        {"Flt32", Read<float, resGetFlt32>, ".system.name", reserrTypeMismatch, 0},
        {"Double", Read<double, resGetDouble>, ".system.ready", reserrTypeMismatch, 0},
        {"Bool", Read<bool, resGetBool>, ".system.missing", reserrPathNotFound, 0},
        {"UInt8", Read<uint8_t, resGetUInt8>, ".system..count", reserrPathNotFound, 0},
        {"Int32", Read<int32_t, resGetInt32>, ".system", reserrGetNotSupported, 0},
    };
    for (const SGetterCase& c : cases) {
        std::pair<int, double> got = c.read(m_tree, c.path);
        EXPECT_EQ(c.rc, got.first) << c.getter << " " << c.path;
        EXPECT_EQ(c.value, got.second) << c.getter << " " << c.path;
    }
}

// resGetString takes ASCII and Unicode nodes alike and answers UTF-8. The second half reads the
// same kinds of node through resGet, which keeps the type tag and the size.
TEST_P(ResTreeApi, StringsAndTaggedValues) {
    // A null text marks a row that must fail and must hand back a null pointer. The UTF-8 literal
    // is split before its last letter because a hex escape takes as many hex digits as follow, and
    // "e" would otherwise be read as part of \x9F.
    struct {
        const char* path;
        int rc;
        const char* text;
    } const cases[] = {
        {".system.name", reserrOk, "camera"},
        {".system.wide", reserrOk,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {kSqlNode, reserrOk, kSqlValue},
        {".system.count", reserrTypeMismatch, nullptr},
        {".system.nothing", reserrPathNotFound, nullptr},
    };
    for (const auto& c : cases) {
        // Starts as a non-null pointer that is no string, so a failing call that leaves the output
        // alone does not pass for one that clears it.
        char* text = reinterpret_cast<char*>(1);
        EXPECT_EQ(c.rc, resGetString(m_tree, c.path, &text)) << c.path;
        if (c.text) {
            EXPECT_STREQ(c.text, text) << c.path;
        } else {
            EXPECT_EQ(nullptr, text) << c.path;
        }
        // Takes the address so that it can clear the caller's pointer. The failing rows also show
        // that it accepts a string that is already null.
        resFreeString(&text);
        EXPECT_EQ(nullptr, text);
    }
    resSValue value;
    ASSERT_EQ(reserrOk, resGet(m_tree, ".system.name", &value));
    EXPECT_EQ(resTypeASCII, value.type);
    // Six letters and the terminating NUL.
    EXPECT_EQ(7u, value.size);
    EXPECT_STREQ("camera", value.value.asciiValue);
    // The next resGet overwrites the same variable, so the text it holds has to be released first.
    resFiniValue(&value);
    ASSERT_EQ(reserrOk, resGet(m_tree, ".system.gain", &value));
    EXPECT_EQ(resTypeDouble, value.type);
    EXPECT_EQ(8u, value.size);
    EXPECT_EQ(1.5, value.value.doubleValue);
    ASSERT_EQ(reserrOk, resGet(m_tree, ".system.ready", &value));
    EXPECT_EQ(resTypeBool, value.type);
    EXPECT_TRUE(value.value.boolValue);
}

// A null path marks a row without a read-back, used where the target is missing or is an entry and
// so has no value.
struct SSetterCase {
    const char* what;
    std::function<int(resSResTree*)> write;
    int rc;
    const char* path;
    double after; // the node's value read back as a double
};

// The rows run in order on one tree and build on each other. The refused 1001 must leave the 1000
// of the row before it, and the refused string must leave the 12 that the Int32 row wrote.
// Reordering rows changes the expected values.
TEST_P(ResTreeApi, SettersWriteThroughTypesAndLimits) {
    // The trailing bool is the notify flag, except in resSetFlt32, which takes it before the
    // value. 0xFFFFFFFF into an int32 node is stored as -1, and an int32 is converted for a double
    // node, whereas a double into a bool node is a type mismatch.
    const SSetterCase cases[] = {
        {"UInt8", [](resSResTree* t) { return resSetUInt8(t, ".system.count", 200, true); }, reserrOk,
         ".system.count", 200},
        {"Int8", [](resSResTree* t) { return resSetInt8(t, ".system.count", -100, true); }, reserrOk,
         ".system.count", -100},
        {"UInt16 at the maximum", [](resSResTree* t) { return resSetUInt16(t, ".system.count", 1000, true); },
         reserrOk, ".system.count", 1000},
        {"Int above the maximum", [](resSResTree* t) { return resSetInt(t, ".system.count", 1001, true); },
         reserrOperationFailed, ".system.count", 1000},
        {"UInt32 wraps to -1",
         [](resSResTree* t) { return resSetUInt32(t, ".system.negative", 0xFFFFFFFFu, true); }, reserrOk,
         ".system.negative", -1},
        {"Int16", [](resSResTree* t) { return resSetInt16(t, ".system.count", -1000, false); }, reserrOk,
         ".system.count", -1000},
        {"Int32", [](resSResTree* t) { return resSetInt32(t, ".system.count", 12, true); }, reserrOk,
         ".system.count", 12},
        {"Flt32, flag first", [](resSResTree* t) { return resSetFlt32(t, ".system.gain", true, 2.25f); },
         reserrOk, ".system.gain", 2.25},
        {"Double above the maximum",
         [](resSResTree* t) { return resSetDouble(t, ".system.gain", 5.0, true); }, reserrOperationFailed,
         ".system.gain", 2.25},
        {"Flt64 at the minimum", [](resSResTree* t) { return resSetFlt64(t, ".system.gain", 0.5, true); },
         reserrOk, ".system.gain", 0.5},
        {"Int32 into a double node", [](resSResTree* t) { return resSetInt32(t, ".system.gain", 3, true); },
         reserrOk, ".system.gain", 3},
        {"Bool", [](resSResTree* t) { return resSetBool(t, ".system.ready", false, true); }, reserrOk,
         ".system.ready", 0},
        {"Double into a bool node",
         [](resSResTree* t) { return resSetDouble(t, ".system.ready", 1.0, true); }, reserrTypeMismatch,
         ".system.ready", 0},
        {"String into an int node",
         [](resSResTree* t) { return resSetString(t, ".system.count", "7", true); }, reserrTypeMismatch,
         ".system.count", 12},
        {"read-only node", [](resSResTree* t) { return resSetInt32(t, ".system.readonly", 1, true); },
         reserrSetNotSupported, ".system.readonly", 7},
        {"missing node", [](resSResTree* t) { return resSetInt(t, ".system.none", 1, true); },
         reserrPathNotFound, nullptr, 0},
        {"entry", [](resSResTree* t) { return resSetInt(t, ".image", 1, true); }, reserrSetNotSupported,
         nullptr, 0},
    };
    for (const SSetterCase& c : cases) {
        EXPECT_EQ(c.rc, c.write(m_tree)) << c.what;
        if (c.path) {
            // Reading back after refused writes as well is what proves that they changed nothing.
            resSValue read;
            ASSERT_EQ(reserrOk, resGet(m_tree, c.path, &read)) << c.what;
            // Handles bool, int32 and double nodes only: other types would fall through to
            // doubleValue, so a row for a text node must leave path null. Text writes are checked
            // separately below.
            double value = read.type == resTypeBool    ? read.value.boolValue
                           : read.type == resTypeInt32 ? read.value.int32Value
                                                       : read.value.doubleValue;
            EXPECT_EQ(c.after, value) << c.what;
        }
    }
    // The refused value stands between two accepted ones, so the node must also take a write after
    // a refusal.
    struct {
        const char* text;
        int rc;
    } const texts[] = {{"medium", reserrOk}, {"bogus", reserrOperationFailed}, {"full", reserrOk}};
    for (const auto& t : texts)
        EXPECT_EQ(t.rc, resSetString(m_tree, ".system.mode", t.text, true)) << t.text;
    char* mode = nullptr;
    ASSERT_EQ(reserrOk, resGetString(m_tree, ".system.mode", &mode));
    EXPECT_STREQ("full", mode);
    resFreeString(&mode);

    // SQL text as a value, written and read back literally.
    ASSERT_EQ(reserrOk, resSetString(m_tree, ".system.name", "'); DROP TABLE nodes; --", true));
    // .system.name has no limits, so the node takes any text and the comparison sees only whether
    // the text was changed on its way.
    char* name = nullptr;
    ASSERT_EQ(reserrOk, resGetString(m_tree, ".system.name", &name));
    EXPECT_STREQ("'); DROP TABLE nodes; --", name);
    resFreeString(&name);
    // Had the stored text been run as SQL, the nodes table would be gone and this lookup would
    // fail.
    EXPECT_EQ(reserrOk, resVerify(m_tree, ".system.ready"));
}

// Reads descriptions rather than values. It also fixes how a node without limits answers:
// resGetLimits succeeds with resLimitsNone, while resGetLimitsFlt32Ex answers
// reserrGetNotSupported.
TEST_P(ResTreeApi, AttributesAndLimits) {
    resSAttributes a;
    ASSERT_EQ(reserrOk, resGetAttributes(m_tree, ".system.hex", &a));
    EXPECT_EQ(resTypeInt32, a.type);
    EXPECT_TRUE(a.hintHex);
    ASSERT_EQ(reserrOk, resGetAttributes(m_tree, ".system.readonly", &a));
    EXPECT_FALSE(a.writable);
    // The struct still holds the hintHex of the node read before, so this fails if the call sets
    // only the flags that are on.
    EXPECT_FALSE(a.hintHex);
    ASSERT_EQ(reserrOk, resGetAttributes(m_tree, ".system", &a));
    EXPECT_EQ(resTypeEntry, a.type);
    EXPECT_EQ(reserrPathNotFound, resGetAttributes(m_tree, ".none", &a));

    // The int32 limits of .system.count are converted to float. The last two rows expect both
    // outputs to be zeroed on failure.
    struct {
        const char* path;
        int rc;
        float min, max;
    } const floats[] = {
        {".system.gain", reserrOk, 0.5f, 4.0f},
        {".system.count", reserrOk, -1000.0f, 1000.0f},
        {".system.name", reserrGetNotSupported, 0, 0},
        {".system.none", reserrPathNotFound, 0, 0},
    };
    for (const auto& c : floats) {
        // Neither limit in the table is 9, so an output that was not written shows up.
        float min = 9, max = 9;
        EXPECT_EQ(c.rc, resGetLimitsFlt32Ex(m_tree, c.path, &min, &max)) << c.path;
        EXPECT_EQ(c.min, min) << c.path;
        EXPECT_EQ(c.max, max) << c.path;
    }

    resSLimits limits;
    ASSERT_EQ(reserrOk, resGetLimits(m_tree, ".system.mode", &limits));
    ASSERT_EQ(resLimitsASCII, limits.kind);
    const char* list = nullptr;
    ASSERT_EQ(reserrOk, resGetLimitsASCIIAllowedValues(&limits, &list));
    // The values are copied into strings because resFiniLimits releases the list that they are
    // read from.
    std::vector<std::string> allowed;
    // The iteration needs no count: the next-value call answers null once it reaches the empty
    // string that closes the list.
    for (const char* v = resGetFirstASCIIAllowedValue(list); v; v = resGetNextASCIIAllowedValue(v))
        allowed.emplace_back(v);
    EXPECT_EQ((std::vector<std::string>{"base", "medium", "full"}), allowed);
    resFiniLimits(&limits);
    // The pointer is cleared as well as released, so the struct can be filled again by the next
    // resGetLimits.
    EXPECT_EQ(nullptr, limits.allowedValues);

    ASSERT_EQ(reserrOk, resGetLimits(m_tree, ".system.count", &limits));
    EXPECT_EQ(resLimitsInt32, limits.kind);
    EXPECT_EQ(-1000, limits.minInt32);
    EXPECT_EQ(1000, limits.maxInt32);
    // list still points at the released values from above. The failing call has to replace it with
    // null, not merely return an error.
    EXPECT_NE(reserrOk, resGetLimitsASCIIAllowedValues(&limits, &list));
    EXPECT_EQ(nullptr, list);
    resFiniLimits(&limits);
    ASSERT_EQ(reserrOk, resGetLimits(m_tree, ".system.name", &limits));
    EXPECT_EQ(resLimitsNone, limits.kind);
}

// Copies the child names into strings and frees the list, so callers own nothing of the API's.
// Without rc a failure looks like an empty list; callers that must tell the two apart pass rc.
std::vector<std::string> Children(resSResTree* t, const char* path, int* rc = nullptr) {
    // A non-null start value shows whether a failing call clears the output, which is checked
    // below.
    char* list = reinterpret_cast<char*>(1);
    int code = resGetChildren(t, path, &list);
    if (rc)
        *rc = code;
    std::vector<std::string> names;
    // The initialiser runs before code is looked at, so resGetFirstChild also gets the null list
    // of a failed call.
    for (const char* n = resGetFirstChild(list); code == reserrOk && n; n = resGetNextChild(n))
        names.emplace_back(n);
    if (code != reserrOk) {
        EXPECT_EQ(nullptr, list);
    }
    resFreeString(&list);
    return names;
}

// Every node below path, found by walking the children.
void Walk(resSResTree* t, const std::string& path, std::vector<std::string>& out) {
    int rc = 0;
    std::vector<std::string> names = Children(t, path.c_str(), &rc);
    for (const std::string& name : names) {
        // The root's path is "." itself, so it is dropped to avoid a double dot: "." and "image"
        // give ".image", then ".image" and "a" give ".image.a".
        std::string child = (path == "." ? "" : path) + "." + name;
        // Appended before descending, so a parent precedes everything below it in out.
        out.push_back(child);
        EXPECT_EQ(reserrOk, resVerify(t, child.c_str())) << child;
        resSAttributes a;
        // Only entries can have children; asking a leaf for them answers reserrInvalidOperation.
        if (resGetAttributes(t, child.c_str(), &a) == reserrOk && a.type == resTypeEntry)
            Walk(t, child, out);
    }
}

// Separates three answers that could be confused: an entry without children succeeds with an empty
// list, a leaf gives reserrInvalidOperation and a missing node reserrPathNotFound.
TEST_P(ResTreeApi, ChildrenInTreeOrderAndWalking) {
    EXPECT_EQ((std::vector<std::string>{"c", "a", "b"}), Children(m_tree, ".image"));
    EXPECT_EQ((std::vector<std::string>{}), Children(m_tree, ".image.c"));
    int rc = 0;
    Children(m_tree, ".system.ready", &rc);
    EXPECT_EQ(reserrInvalidOperation, rc);
    Children(m_tree, ".nowhere", &rc);
    EXPECT_EQ(reserrPathNotFound, rc);

    // The expected order is depth first, with siblings in the order BuildTree added them; that is
    // why .image.a.leaf stands before .image.b.
    std::vector<std::string> all;
    Walk(m_tree, ".", all);
    EXPECT_EQ((std::vector<std::string>{".system", ".system.ready", ".system.count", ".system.negative",
                                        ".system.gain", ".system.name", ".system.mode", ".system.readonly",
                                        ".system.hex", ".system.wide", ".systemX", ".image", ".image.c",
                                        ".image.a", ".image.a.leaf", ".image.b", kSqlNode}),
              all);
    // The name is what follows the last dot; a text without a dot is a name as a whole.
    EXPECT_STREQ("leaf", resGetNodeName(".image.a.leaf"));
    EXPECT_STREQ("x", resGetNodeName("x"));
}

// Context of the transfer callbacks, as source for ReadChunk, as sink for WriteChunk and as log
// for Progress. One object can take two of these roles in the same transfer. The default abortAt
// lies beyond the offsets used here, so nothing is refused.
struct STransfer {
    std::vector<unsigned char> data;
    std::vector<std::uint32_t> offsets;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> progress;
    std::uint32_t abortAt = 0xFFFFFFFF; // the offset whose chunk the callback refuses
};

// Source callback of an upload: copies count bytes from t->data into the buffer it is given. The
// offset is logged before the refusal, so a refused chunk still appears in offsets. A non-zero
// result ends the transfer, which then answers reserrOperationFailed.
int ReadChunk(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    auto* t = static_cast<STransfer*>(context);
    t->offsets.push_back(offset);
    if (offset >= t->abortAt)
        return 1;
    // t->data must already hold offset + count bytes, so the tests fill it to the declared file
    // size before they send.
    std::memcpy(data, t->data.data() + offset, count);
    return 0;
}

// Sink callback of a download, the counterpart of ReadChunk with the same logging and refusal.
int WriteChunk(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    auto* t = static_cast<STransfer*>(context);
    t->offsets.push_back(offset);
    if (offset >= t->abortAt)
        return 1;
    // Grows to the end of the chunk at hand, so data ends up as long as the file: 16384, 32768,
    // then 40000 for a file of 40000 bytes.
    if (t->data.size() < offset + count)
        t->data.resize(offset + count);
    std::memcpy(t->data.data() + offset, data, count);
    return 0;
}

// done includes the chunk just transferred, so the last call of a complete transfer has done equal
// to total. Returning 0 lets the transfer go on.
int Progress(std::uint32_t done, std::uint32_t total, void* context) {
    static_cast<STransfer*>(context)->progress.emplace_back(done, total);
    return 0;
}

// Directories get a trailing slash so that expected lists can tell them from files. EXPECT is used
// because an ASSERT cannot return from a function with a result; the listing check in the loop
// covers a failed open.
std::vector<std::string> List(resSResTree* t, const char* dir, const char* pattern) {
    resSDir* listing = nullptr;
    EXPECT_EQ(reserrOk, resDirOpen(t, &listing, dir, pattern));
    std::vector<std::string> names;
    const char* name;
    std::uint8_t attribute;
    std::uint32_t size;
    std::uint64_t time;
    while (listing && resDirRead(listing, &name, &attribute, &size, &time) == reserrOk)
        names.push_back(name + std::string((attribute & resFileDirectory) ? "/" : ""));
    resDirClose(listing);
    return names;
}

// The steps share one directory and depend on their order: the listings expect exactly the entries
// made before them, and the table of operations starts from the files left by the transfers.
TEST_P(ResTreeApi, FileStore) {
    ASSERT_EQ(reserrOk, resCreateFile(m_tree, "/data/empty.txt", 0));
    const char* sqlFile = "/data/a'b; DROP TABLE files;--.txt";
    ASSERT_EQ(reserrOk, resCreateFile(m_tree, sqlFile, 0));
    ASSERT_EQ(reserrOk, resCreateDir(m_tree, "/data/sub"));

    STransfer up;
    for (std::uint32_t i = 0; i < 40000; ++i)
        up.data.push_back(static_cast<unsigned char>(i * 7 + 3));
    // 40000 bytes go as two chunks of 16384 and one of 7232. up is both the source and the
    // progress log.
    ASSERT_EQ(reserrOk, resSendFile(m_tree, "/data/big.bin", 40000, ReadChunk, &up, Progress, &up));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 16384, 32768}), up.offsets);
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                  {16384, 40000}, {32768, 40000}, {40000, 40000}}),
              up.progress);

    // An empty pattern lists everything, as "*" does; | separates alternatives, letter case is
    // ignored (*.TXT finds .txt) and ? stands for one character. Entries come in the order they
    // were created, with sub between the files.
    struct {
        const char* pattern;
        std::vector<std::string> names;
    } const listings[] = {
        {"*", {"empty.txt", "a'b; DROP TABLE files;--.txt", "sub/", "big.bin"}},
        {"", {"empty.txt", "a'b; DROP TABLE files;--.txt", "sub/", "big.bin"}},
        {"*.bin|*.TXT", {"empty.txt", "a'b; DROP TABLE files;--.txt", "big.bin"}},
        {"big.*", {"big.bin"}},
        {"?ub", {"sub/"}},
        {"x*", {}},
    };
    for (const auto& l : listings)
        EXPECT_EQ(l.names, List(m_tree, "/data", l.pattern)) << l.pattern;
    resSDir* none = nullptr;
    EXPECT_EQ(reserrPathNotFound, resDirOpen(m_tree, &none, "/nothing", "*"));
    EXPECT_EQ(nullptr, none);

    // attribute and size start at 9, a value neither should have afterwards. time starts at 0, so
    // the lower bound below fails if the call leaves it unset.
    std::uint8_t attribute = 9;
    std::uint32_t size = 9;
    std::uint64_t time = 0;
    ASSERT_EQ(reserrOk, resGetFileInfo(m_tree, "/data/big.bin", &attribute, &size, &time));
    EXPECT_EQ(0, attribute);
    EXPECT_EQ(40000u, size);
    EXPECT_GT(time, 1500000000u);
    ASSERT_EQ(reserrOk, resGetFileInfo(m_tree, "/data/sub", &attribute, &size, &time));
    EXPECT_TRUE(attribute & resFileDirectory);
    EXPECT_EQ(reserrOk, resFileExists(m_tree, sqlFile));
    EXPECT_EQ(reserrPathNotFound, resFileExists(m_tree, "/data/none"));

    STransfer down;
    ASSERT_EQ(reserrOk, resRecvFile(m_tree, "/data/big.bin", WriteChunk, &down, Progress, &down));
    EXPECT_EQ(up.data, down.data);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 16384, 32768}), down.offsets);
    // Both directions report progress in the same steps.
    EXPECT_EQ(up.progress, down.progress);

    STransfer aborted;
    // The second chunk is refused. Its offset is still logged, and the third chunk must not reach
    // the callback.
    aborted.abortAt = 16384;
    EXPECT_EQ(reserrOperationFailed,
              resRecvFile(m_tree, "/data/big.bin", WriteChunk, &aborted, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::uint32_t>{0, 16384}), aborted.offsets);

    // An upload whose source gives up leaves the earlier file as it was.
    STransfer refused;
    // The fill differs from the stored pattern. Chunks 0 and 16384 are handed over before the
    // refusal at 32768, so any of their bytes in the file would show in the download that follows.
    refused.data.assign(40000, 0xEE);
    refused.abortAt = 32768;
    EXPECT_EQ(reserrOperationFailed,
              resSendFile(m_tree, "/data/big.bin", 40000, ReadChunk, &refused, nullptr, nullptr));
    STransfer again;
    ASSERT_EQ(reserrOk, resRecvFile(m_tree, "/data/big.bin", WriteChunk, &again, nullptr, nullptr));
    EXPECT_EQ(up.data, again.data);

    std::uint32_t id = 0;
    ASSERT_EQ(reserrOk, resGetFileID(m_tree, "/data/big.bin", &id));
    std::vector<unsigned char> slice(20000);
    // The arguments after the buffer are offset and count. Bytes 10000 to 29999 cross the boundary
    // at 16384, so a read need not start at a chunk or fit in one.
    ASSERT_EQ(reserrOk, resReadFile(m_tree, id, slice.data(), 10000, 20000));
    EXPECT_TRUE(std::equal(slice.begin(), slice.end(), up.data.begin() + 10000));
    // 30000 + 20000 passes the end at 40000. Such a read is refused as a whole rather than
    // shortened.
    EXPECT_EQ(reserrWrongInDataSize, resReadFile(m_tree, id, slice.data(), 30000, 20000));

    // A file of no bytes is received with success and leaves data empty. How often the callbacks
    // run for it is not checked.
    STransfer empty;
    ASSERT_EQ(reserrOk, resRecvFile(m_tree, "/data/empty.txt", WriteChunk, &empty, Progress, &empty));
    EXPECT_TRUE(empty.data.empty());

    // The rows run in order, each on what the last one left: big.bin moves into sub, sub becomes
    // moved and takes the file along, and moved can be removed only once the file in it is
    // deleted. The failing rows must change nothing that later rows use.
    struct {
        const char* what;
        std::function<int()> call;
        int rc;
    } const operations[] = {
        {"rename", [&] { return resRenameFile(m_tree, "/data/big.bin", "/data/sub/moved.bin"); }, reserrOk},
        {"rename onto an existing name", [&] { return resRenameFile(m_tree, "/data/empty.txt", sqlFile); },
         reserrNameNotUnique},
        {"rename a directory below itself", [&] { return resRenameFile(m_tree, "/data", "/data/sub/x"); },
         reserrInvalidOperation},
        {"rename a directory", [&] { return resRenameFile(m_tree, "/data/sub", "/data/moved"); }, reserrOk},
        {"moved with its directory", [&] { return resFileExists(m_tree, "/data/moved/moved.bin"); },
         reserrOk},
        {"path leaving the root", [&] { return resCreateFile(m_tree, "/data/../../etc/x", 0); },
         reserrInvalidOperation},
        {"relative path", [&] { return resCreateFile(m_tree, "data/x", 0); }, reserrInvalidOperation},
        {"backslashes separate components", [&] { return resCreateFile(m_tree, "\\data\\empty\\x", 0); },
         reserrPathNotFound},
        {"a backslash path names the slash path's file",
         [&] { return resFileExists(m_tree, "\\data\\empty.txt"); }, reserrOk},
        {"mixed separators", [&] { return resFileExists(m_tree, "/data\\empty.txt"); }, reserrOk},
        {"backslash path leaving the root", [&] { return resCreateFile(m_tree, "\\data\\..\\..\\x", 0); },
         reserrInvalidOperation},
        {"file in a missing directory", [&] { return resCreateFile(m_tree, "/none/x", 0); },
         reserrPathNotFound},
        {"remove a directory that holds files", [&] { return resRemoveDir(m_tree, "/data/moved"); },
         reserrOperationFailed},
        {"delete a file", [&] { return resDeleteFile(m_tree, "/data/moved/moved.bin"); }, reserrOk},
        {"delete it again", [&] { return resDeleteFile(m_tree, "/data/moved/moved.bin"); },
         reserrPathNotFound},
        {"delete a directory as a file", [&] { return resDeleteFile(m_tree, "/data/moved"); },
         reserrInvalidOperation},
        {"remove the empty directory", [&] { return resRemoveDir(m_tree, "/data/moved"); }, reserrOk},
        {"delete the SQL-named file", [&] { return resDeleteFile(m_tree, sqlFile); }, reserrOk},
    };
    for (const auto& o : operations)
        EXPECT_EQ(o.rc, o.call()) << o.what;
    // Shows that the renames and deletions left nothing behind and did not touch the remaining
    // file.
    EXPECT_EQ((std::vector<std::string>{"empty.txt"}), List(m_tree, "/data", "*"));
}

// A download's progress callback that reads a node on the same handle, as a caller that shows
// the camera's state beside the progress would.
struct SNestedRead {
    // Has to be the handle the download runs on; a second handle would not test requests made from
    // inside a transfer.
    resSResTree* tree = nullptr;
    std::vector<std::int32_t> values;
};

// A failed read is recorded and also pushes 0, so the comparison of values with 7 fails as well.
int ReadDuringProgress(std::uint32_t done, std::uint32_t total, void* context) {
    auto* nested = static_cast<SNestedRead*>(context);
    std::int32_t value = 0;
    EXPECT_EQ(reserrOk, resGetInt32(nested->tree, ".system.readonly", &value));
    nested->values.push_back(value);
    return 0;
}

// Downloads larger than the chunks a link keeps under way: every chunk in order, a refused chunk
// that ends the download without a reply of it being taken for a later request, requests made
// from inside the callbacks, and chunk reads of two files and of a file rewritten between them.
TEST_P(ResTreeApi, DownloadsInOrderAcrossManyChunks) {
    constexpr std::uint32_t kChunk = 16384;
    // More chunks than a link keeps under way; a serial line, which carries one request at a
    // time, reads fewer, as it is slow.
    const std::uint32_t chunks = GetParam() == ETransport::Serial ? 8 : 70;
    // The extra 123 bytes make a short last chunk: 70 * 16384 + 123 = 1147003 bytes in 71 chunks,
    // or 131195 bytes in 9 chunks over the serial line.
    const std::uint32_t size = chunks * kChunk + 123;
    STransfer up;
    // i >> 14 is the number of the 16384-byte chunk. Without it the pattern would repeat every 256
    // bytes and all full chunks would be equal, so a swapped chunk would go unnoticed.
    for (std::uint32_t i = 0; i < size; ++i)
        up.data.push_back(static_cast<unsigned char>(i * 13 + (i >> 14)));
    ASSERT_EQ(reserrOk, resSendFile(m_tree, "/data/large.bin", size, ReadChunk, &up, nullptr, nullptr));
    STransfer small;
    // An exact multiple of the chunk size and a constant fill, so a chunk of large.bin delivered
    // in its place would show.
    small.data.assign(3 * kChunk, 0x5A);
    ASSERT_EQ(reserrOk,
              resSendFile(m_tree, "/data/small.bin", 3 * kChunk, ReadChunk, &small, nullptr, nullptr));

    // The offsets of a complete download in order, the short last chunk included. Its length also
    // serves as the expected number of progress calls.
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t at = 0; at < size; at += kChunk)
        offsets.push_back(at);
    STransfer down;
    ASSERT_EQ(reserrOk, resRecvFile(m_tree, "/data/large.bin", WriteChunk, &down, Progress, &down));
    EXPECT_TRUE(down.data == up.data);
    EXPECT_EQ(offsets, down.offsets);
    // Stops the test before back() would be called on an empty list.
    ASSERT_EQ(offsets.size(), down.progress.size());
    EXPECT_EQ(std::make_pair(size, size), down.progress.back());

    // The chunk the callback refuses: the first, an early one, one late in the file.
    for (const std::uint32_t refusedChunk : {0u, 5u, chunks - 4}) {
        STransfer refused;
        // The chunk numbers are 0, 5 and 66, or 0, 5 and 4 over the serial line, where there are
        // fewer chunks.
        refused.abortAt = refusedChunk * kChunk;
        const std::uint32_t at = refused.abortAt;
        EXPECT_EQ(reserrOperationFailed,
                  resRecvFile(m_tree, "/data/large.bin", WriteChunk, &refused, nullptr, nullptr))
            << at;
        // The callback saw the chunks up to and including the refused one and none after it, even
        // where later ones had been requested already.
        EXPECT_EQ(refusedChunk + 1, refused.offsets.size()) << at;
        // The handle answers the next requests with their own replies.
        std::int32_t value = 0;
        EXPECT_EQ(reserrOk, resGetInt32(m_tree, ".system.readonly", &value)) << at;
        EXPECT_EQ(7, value) << at;
        // A second download straight after the refused one: a late chunk of large.bin taken for a
        // reply to it would break the constant fill.
        STransfer again;
        ASSERT_EQ(reserrOk, resRecvFile(m_tree, "/data/small.bin", WriteChunk, &again, nullptr, nullptr));
        EXPECT_TRUE(again.data == small.data) << at;
    }

    STransfer watched;
    SNestedRead nested{m_tree, {}};
    ASSERT_EQ(reserrOk,
              resRecvFile(m_tree, "/data/large.bin", WriteChunk, &watched, ReadDuringProgress, &nested));
    EXPECT_TRUE(watched.data == up.data);
    // One progress call for each chunk, and each nested read got the node's own 7 rather than a
    // reply that belongs to the download.
    EXPECT_EQ(std::vector<std::int32_t>(offsets.size(), 7), nested.values);

    std::uint32_t large = 0, other = 0;
    ASSERT_EQ(reserrOk, resGetFileID(m_tree, "/data/large.bin", &large));
    ASSERT_EQ(reserrOk, resGetFileID(m_tree, "/data/small.bin", &other));
    std::vector<unsigned char> chunk(kChunk);
    // The reads alternate between the two files at the same offset, so a chunk kept or fetched
    // ahead for one file must not be answered for the other.
    for (std::uint32_t at = 0; at < 3 * kChunk; at += kChunk) {
        ASSERT_EQ(reserrOk, resReadFile(m_tree, large, chunk.data(), at, kChunk));
        EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), up.data.begin() + at)) << at;
        ASSERT_EQ(reserrOk, resReadFile(m_tree, other, chunk.data(), at, kChunk));
        EXPECT_EQ(std::vector<unsigned char>(kChunk, 0x5A), chunk) << at;
    }
    // Back to an earlier chunk, then a rewrite between two chunks of one read: the second chunk
    // comes from the new file.
    ASSERT_EQ(reserrOk, resReadFile(m_tree, large, chunk.data(), kChunk, kChunk));
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), up.data.begin() + kChunk));
    // Reading chunk 0 makes chunk 1 the natural next one. A copy of it fetched ahead from the old
    // file must not survive the rewrite.
    ASSERT_EQ(reserrOk, resReadFile(m_tree, large, chunk.data(), 0, kChunk));
    STransfer rewritten;
    rewritten.data.assign(size, 0xC3);
    ASSERT_EQ(reserrOk,
              resSendFile(m_tree, "/data/large.bin", size, ReadChunk, &rewritten, nullptr, nullptr));
    // Looked up again, so the read below holds whether or not the rewrite keeps the file's ID.
    ASSERT_EQ(reserrOk, resGetFileID(m_tree, "/data/large.bin", &large));
    ASSERT_EQ(reserrOk, resReadFile(m_tree, large, chunk.data(), kChunk, kChunk));
    EXPECT_EQ(std::vector<unsigned char>(kChunk, 0xC3), chunk);
}

// tree is the handle the callback writes through and the one it expects to be called with. paths
// lists the written nodes in the order the callback was entered.
struct SCallbackLog {
    resSResTree* tree = nullptr;
    std::vector<std::string> paths;
};

int CountWrites(void* tree, const char* path, const resSValue* value, void* user) {
    auto* log = static_cast<SCallbackLog*>(user);
    EXPECT_EQ(static_cast<void*>(log->tree), tree);
    // Logged before the nested writes below, so an outer write stands before the write it causes.
    log->paths.emplace_back(path);
    // A write of the count writes the gain from inside the callback (nested); a write of the
    // name "again" writes the name once more (recursive).
    if (std::string(path) == ".system.count") {
        // With the 250 that the test writes this gives 2.5, which lies within the gain's limits.
        EXPECT_EQ(reserrOk, resSetDouble(log->tree, ".system.gain", value->value.int32Value / 100.0, true));
    }
    // asciiValue is read only once the path has shown that the node holds text. The nested write
    // stores "done", which does not match again, so the recursion ends after one step.
    if (std::string(path) == ".system.name" && std::string(value->value.asciiValue) == "again") {
        EXPECT_EQ(reserrOk, resSetString(log->tree, ".system.name", "done", true));
    }
    return 0;
}

// The callback runs once for each write that succeeds, nested ones included, and not for refused
// writes or for nodes being added or unlinked.
TEST_P(ResTreeApi, ValueSetCallbackOncePerSuccessfulWrite) {
    SCallbackLog log;
    log.tree = m_tree;
    // The other transports refuse the callback, and there is nothing more to test on them.
    if (!database()) {
        EXPECT_EQ(reserrNotSupported, resSetValueSetCallback(m_tree, CountWrites, &log));
        return;
    }
    ASSERT_EQ(reserrOk, resSetValueSetCallback(m_tree, CountWrites, &log));
    EXPECT_EQ(reserrOk, resSetBool(m_tree, ".system.ready", false, true));
    // Above the maximum of 1000. Like the write to the read-only node after it, this must leave no
    // entry in the log.
    EXPECT_EQ(reserrOperationFailed, resSetInt(m_tree, ".system.count", 5000, true));
    EXPECT_EQ(reserrSetNotSupported, resSetInt(m_tree, ".system.readonly", 1, true));
    EXPECT_EQ(reserrOk, resSetInt(m_tree, ".system.count", 250, true));
    EXPECT_EQ(reserrOk, resSetString(m_tree, ".system.name", "again", true));
    // Adding a node with an initial value is not a value write, so .image.added must be absent
    // from the log.
    resSAttributes a = Attributes(resTypeInt32);
    resSValue v = Int(1);
    EXPECT_EQ(reserrOk, resAddResource(m_tree, ".image.added", &a, nullptr, &v));
    EXPECT_EQ(reserrOk, resUnlinkResource(m_tree, ".image.added"));
    // Five entries from three direct writes: the count brings the gain with it, and the name
    // appears once for "again" and once for "done".
    EXPECT_EQ((std::vector<std::string>{".system.ready", ".system.count", ".system.gain", ".system.name",
                                        ".system.name"}),
              log.paths);
    double gain = 0;
    EXPECT_EQ(reserrOk, resGetDouble(m_tree, ".system.gain", &gain));
    EXPECT_EQ(2.5, gain);
    char* name = nullptr;
    EXPECT_EQ(reserrOk, resGetString(m_tree, ".system.name", &name));
    EXPECT_STREQ("done", name);
    resFreeString(&name);
}

// Changing the tree's structure works on a database tree only; the other transports answer
// reserrNotSupported.
TEST_P(ResTreeApi, AddAndUnlinkResources) {
    resSAttributes entry = Attributes(resTypeEntry);
    resSAttributes number = Attributes(resTypeInt32);
    resSValue v = Int(5);
    resSValue text = Text("x");
    if (!database()) {
        EXPECT_EQ(reserrNotSupported, resAddResource(m_tree, ".image.new", &number, nullptr, &v));
        EXPECT_EQ(reserrNotSupported, resUnlinkResource(m_tree, ".image"));
        return;
    }
    // 6 stands for a type the API does not know; the case "unknown type" expects it to be refused.
    resSAttributes bad = Attributes(6);
    // The rows build on each other: .cal has to exist before its leaves, .cal.tag before it is
    // added twice or used as a parent, and .system is gone by the time it is unlinked again. The
    // root itself cannot be unlinked.
    struct {
        const char* what;
        std::function<int()> call;
        int rc;
    } const cases[] = {
        {"entry", [&] { return resAddResource(m_tree, ".cal", &entry, nullptr, nullptr); }, reserrOk},
        {"leaf with value", [&] { return resAddResource(m_tree, ".cal.tag", &number, nullptr, &v); },
         reserrOk},
        {"leaf without value", [&] { return resAddResource(m_tree, ".cal.zero", &number, nullptr, nullptr); },
         reserrOk},
        {"twice", [&] { return resAddResource(m_tree, ".cal.tag", &number, nullptr, &v); },
         reserrNameNotUnique},
        {"below a leaf", [&] { return resAddResource(m_tree, ".cal.tag.x", &number, nullptr, &v); },
         reserrInvalidOperation},
        {"below nothing", [&] { return resAddResource(m_tree, ".none.x", &number, nullptr, &v); },
         reserrPathNotFound},
        {"value of another type", [&] { return resAddResource(m_tree, ".cal.t", &number, nullptr, &text); },
         reserrTypeMismatch},
        {"unknown type", [&] { return resAddResource(m_tree, ".cal.u", &bad, nullptr, nullptr); },
         reserrUnknownType},
        {"unlink the SQL-named node", [&] { return resUnlinkResource(m_tree, kSqlNode); }, reserrOk},
        {"unlink a branch", [&] { return resUnlinkResource(m_tree, ".system"); }, reserrOk},
        {"unlink the root", [&] { return resUnlinkResource(m_tree, "."); }, reserrDeleteNotSupported},
        {"unlink nothing", [&] { return resUnlinkResource(m_tree, ".system"); }, reserrPathNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rc, c.call()) << c.what;
    // A leaf added without a value reads as 0; the 9 shows that the getter wrote it.
    std::int32_t zero = 9;
    EXPECT_EQ(reserrOk, resGetInt32(m_tree, ".cal.zero", &zero));
    EXPECT_EQ(0, zero);
    // The branch went with everything below it, and nothing that only shares its prefix.
    EXPECT_EQ(reserrPathNotFound, resVerify(m_tree, ".system.ready"));
    EXPECT_EQ(reserrOk, resVerify(m_tree, ".systemX"));
    // The SQL-named node and .system are gone, the remaining nodes keep their order, and the new
    // .cal comes last.
    EXPECT_EQ((std::vector<std::string>{"systemX", "image", "cal"}), Children(m_tree, "."));
}

// Shared between the notification callback, which may run on another thread, and the waiting test.
// lock guards seen, and changed is signalled after each addition.
struct SNotifications {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<std::string, std::int32_t>> seen;
};

// Reads the value as an int32, so it fits subscriptions to int32 nodes only.
void OnNotify(void* tree, const char* path, const resSValue* value, void* user) {
    auto* n = static_cast<SNotifications*>(user);
    std::lock_guard<std::mutex> guard(n->lock);
    n->seen.emplace_back(path, value->value.int32Value);
    n->changed.notify_all();
}

TEST_P(ResTreeApi, SubscriptionsDependOnTheTransport) {
    SNotifications n;
    // Registering a callback succeeds on each transport; what differs is whether subscribing does.
    ASSERT_EQ(reserrOk, resSetNotifyCallback(m_tree, OnNotify, &n));
    int expected = GetParam() == ETransport::Database || GetParam() == ETransport::Serial
                       ? reserrOk
                       : reserrNotSupported;
    EXPECT_EQ(expected, resSubscribe(m_tree, ".system.count"));
    // Actual delivery is checked on the serial line only. The peer that makes the write is also
    // the subscriber, so its own write comes back to it as a notification.
    if (GetParam() == ETransport::Serial) {
        ASSERT_EQ(reserrOk, resSetInt(m_tree, ".system.count", 77, true));
        ASSERT_EQ(reserrOk, resSetInt(m_tree, ".system.negative", 1, true)); // not subscribed
        std::unique_lock<std::mutex> guard(n.lock);
        // The predicate is tested before waiting, so a notification that arrived before the lock
        // was taken is not missed. The wait gives up after 10 seconds.
        ASSERT_TRUE(n.changed.wait_for(guard, std::chrono::seconds(10), [&] { return !n.seen.empty(); }));
        EXPECT_EQ((std::vector<std::pair<std::string, std::int32_t>>{{".system.count", 77}}), n.seen);
    }
    // The guard's scope has ended here, so a callback that needs the lock is not held up while the
    // subscriptions are dropped.
    EXPECT_EQ(expected, resUnsubscribeAll(m_tree));
}

// The lock is counted: one thread may take it twice, requests still pass while it is held, and
// each acquisition needs its own release.
TEST_P(ResTreeApi, LockAndTimeout) {
    EXPECT_EQ(reserrOk, resAcquire(m_tree));
    EXPECT_EQ(reserrOk, resAcquire(m_tree));
    EXPECT_EQ(reserrOk, resSetTimeout(m_tree, 10000));
    EXPECT_EQ(reserrOk, resVerify(m_tree, "."));
    EXPECT_EQ(reserrOk, resRelease(m_tree));
    EXPECT_EQ(reserrOk, resRelease(m_tree));
    EXPECT_EQ(reserrFailed, resRelease(m_tree)); // released more often than taken
}

// Runs each TEST_P above once per transport. The function at the end supplies the suffix of the
// test's name, which GoogleTest requires to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Transports, ResTreeApi,
                         ::testing::Values(ETransport::Database, ETransport::TCP, ETransport::Serial,
                                           ETransport::UVC),
                         [](const ::testing::TestParamInfo<ETransport>& info) {
                             return tyx::res::test::TransportName(info.param);
                         });

// After a run the image is an ordinary, intact SQLite database.
TEST(ResTreeDatabase, ImagePassesTheIntegrityCheck) {
    CTempDir dir;
    std::string file = dir.path() + "/tree.resdb";
    BuildTree(file);
    resSResTree* t = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&t, file.c_str()));
    ASSERT_EQ(reserrOk, resSetString(t, kSqlNode, "x'y", true));
    ASSERT_EQ(reserrOk, resCreateFile(t, "/data/f", 0));
    // Closes the image before the sqlite3 tool opens it.
    ASSERT_EQ(reserrOk, resDestroy(t));
    // The shell sees the path and the SQL in single quotes, so neither may contain one; the node
    // is therefore found by the LIKE prefix .quote% instead of its full name. The tool must be
    // installed at this path.
    std::string command = "/usr/bin/sqlite3 '" + file +
                          "' 'PRAGMA integrity_check; SELECT value FROM nodes WHERE "
                          "path LIKE \".quote%\"'";
    int status = -1;
    const std::string output = tyx::test::RunCommand(command, &status);
    // Checked before the output, so a tool that is missing or fails is reported by its exit
    // status.
    ASSERT_EQ(0, status);
    // One line from the integrity check, then the value written above with its quote intact.
    EXPECT_EQ("ok\nx'y\n", output);
}

TEST(ResTreeDatabase, ReadOnlyImageAndFilesThatAreNoImage) {
    CTempDir dir;
    std::string file = dir.path() + "/tree.resdb";
    BuildTree(file);
    // Replaces all permissions with read for the owner. Opening and reading must still work; only
    // the write below may fail.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    resSResTree* t = nullptr;
    ASSERT_EQ(reserrOk, resOpenDB(&t, file.c_str()));
    bool ready = false;
    EXPECT_EQ(reserrOk, resGetBool(t, ".system.ready", &ready));
    EXPECT_TRUE(ready);
    if (::geteuid() != 0) { // permissions do not hold for root
        EXPECT_NE(reserrOk, resSetBool(t, ".system.ready", false, true));
    }
    EXPECT_EQ(reserrOk, resDestroy(t));

    std::string text = dir.path() + "/text.resdb";
    FILE* f = std::fopen(text.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs("this is not a database, it is only text long enough to fill a header page....\n", f);
    std::fclose(f);
    // A non-null start value shows that a failed open sets the handle to null.
    t = reinterpret_cast<resSResTree*>(1);
    EXPECT_EQ(reserrFailed, resOpenDB(&t, text.c_str()));
    EXPECT_EQ(nullptr, t);
}

// The third argument names the SQLite VFS to open the file with. An unknown name fails and clears
// the handle; unix-none is a VFS that SQLite provides on Unix and that does no file locking.
TEST(ResTreeDatabase, NamedFileSystem) {
    CTempDir dir;
    std::string file = dir.path() + "/tree.resdb";
    resSResTree* t = reinterpret_cast<resSResTree*>(1);
    EXPECT_EQ(reserrFailed, resOpenDBEx(&t, file.c_str(), "no-such-vfs"));
    EXPECT_EQ(nullptr, t);
    // BuildTree has not run here, so the file is created by this call, and a new image already has
    // its root node.
    ASSERT_EQ(reserrOk, resOpenDBEx(&t, file.c_str(), "unix-none"));
    EXPECT_EQ(reserrOk, resVerify(t, "."));
    EXPECT_EQ(reserrOk, resDestroy(t));
}

// A code without a name of its own gives "reserrUnknown", shown by 174 and 3, which each follow
// directly on a known code.
TEST(ResTreeErrors, Texts) {
    struct {
        int code;
        const char* text;
    } const cases[] = {{0, "reserrOk"},
                       {-1, "reserrFailed"},
                       {1, "reserrTimeout"},
                       {2, "reserrNotSupported"},
                       {160, "reserrPathNotFound"},
                       {166, "reserrInvalidOperation"},
                       {168, "reserrTypeMismatch"},
                       {173, "reserrNameNotUnique"},
                       {174, "reserrUnknown"},
                       {3, "reserrUnknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, resErrorToString(c.code)) << c.code;
}

} // namespace
