#pragma once
// A camera for the acquisition, timing, identity, synchronisation, video, overlay and recorder
// tests: a 10 MHz detector with every node those operations use, each preset's values apart so that
// a wrong preset shows.
#include "ResTreeRecorder.h"
#include "RuleTree.h"
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kdw::test {

inline constexpr unsigned kCameraClock = 10000000;

// The camera's nodes; each entry of replace (a path and a value) replaces its node's value, and
// each path in drop is left out.
std::vector<tyx::res::test::STreeNode>
CameraTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace = {},
                const std::vector<std::string>& drop = {});

// The camera's nodes with its video output, overlay and on-camera recorder added (a branch of some
// 250 nodes that only the tests of those operations write, since each node costs the fixture a
// database write); replace and drop as above.
std::vector<tyx::res::test::STreeNode>
OutputTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace = {},
                const std::vector<std::string>& drop = {});

// The camera's nodes (replace as above) with the extra nodes after them.
std::vector<tyx::res::test::STreeNode>
CameraTreeWith(std::vector<tyx::res::test::STreeNode> extra,
               const std::vector<std::pair<std::string, std::string>>& replace = {});

// Replaces the value of the node of each entry of replace (a path and a value) and leaves out each
// path in drop.
void EditTreeNodes(std::vector<tyx::res::test::STreeNode>& nodes,
                   const std::vector<std::pair<std::string, std::string>>& replace,
                   const std::vector<std::string>& drop);

// ".system.settings.p<preset>." name
std::string PresetNode(unsigned preset, const std::string& name);
// ".system.settings.overlay." item "." name
std::string OverlayNode(const std::string& item, const std::string& name);
// ".system.ssd." name
std::string SsdNode(const std::string& name);

// The 22 overlay items in the order of their display operations; the tree displays the even ones
// (date, logo, ...), and gives item i foreground colour i + 1 and background i + 30.
inline constexpr const char* kOverlayItems[] = {
    "date",
    "time",
    "logo",
    "fov",
    "zoom",
    "focus",
    "lensTemperature",
    "airGapTemperature",
    "internalTemperature",
    "chassisTemperature",
    "frontPanelTemperature",
    "agcROI",
    "autoFocusROI",
    "flag",
    "palette",
    "irig",
    "frameRate",
    "preset",
    "operatingTime",
    "message",
    "cameraInfo",
    "stateFilename",
};

// The recorder's 17 command nodes below ".system.ssd.", in the order of their operations.
inline constexpr const char* kSsdCommands[] = {
    "arm",         "disarm",       "trigger",    "saveBuffer",        "formatDrive",      "playBuffer",
    "pauseBuffer", "resumeBuffer", "stopBuffer", "skipForward",       "skipBackward",     "recordPause",
    "recordStop",  "recordResume", "unload",     "autoDownloadStart", "autoDownloadDone",
};

// The requests of a log as "function path = value".
std::vector<std::string> Requests(const std::vector<SResCall>& calls);
// The requests of one function in a log, as "path" or "path = value".
std::vector<std::string> CallsOf(const std::vector<SResCall>& calls, const std::string& function);
// The values written, as "path = value", without the latches of read groups and the time-outs.
std::vector<std::string> Writes(const std::vector<SResCall>& calls);

// A getter of a node row: its answer and the value it delivered as text; whether a second call
// is answered from the cache.
struct SGetterRow {
    const char* name;
    std::function<std::uint32_t(CKDWSDKRTree&, std::string&)> get;
    std::string expected;
    bool cached;
};

std::string FloatText(float v);

// A delivered value as the rows give it: "true"/"false", "%g" for floats, decimal integers.
template <class T> std::string ValueText(T v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? "true" : "false";
    else if constexpr (std::is_floating_point_v<T>)
        return FloatText(static_cast<float>(v));
    else if constexpr (std::is_signed_v<T>)
        return std::to_string(static_cast<long long>(v));
    else
        return std::to_string(static_cast<unsigned long long>(v));
}

// A test over a camera tree, opened directly and through the test server over TCP: the detector
// constants are read on opening (when they can be) and the recorder's log starts empty.
class CCameraTest : public ::testing::TestWithParam<tyx::res::test::ETransport> {
protected:
    void Open(const std::vector<tyx::res::test::STreeNode>& nodes = CameraTreeNodes()) {
        ASSERT_EQ(0, m_tree.Open(GetParam(), nodes));
        m_tree.sdk().GetConstants();
        m_tree.recorder().Clear();
    }
    CKDWSDKRTree& sdk() { return m_tree.sdk(); }
    CResTreeRecorder& recorder() { return m_tree.recorder(); }

    CRuleTree m_tree;
};

// A setter of a node row with a value apart from the tree's: the node it must write alone, the
// value as the request carries it, then its getter (asked again once the cache is cleared) with
// the value it must deliver, and the value as the sqlite3 program prints it from the database.
struct SSetterRow {
    const char* name;
    std::function<std::uint32_t(CKDWSDKRTree&)> set;
    std::string node;
    std::string written;
    std::function<std::uint32_t(CKDWSDKRTree&, std::string&)> get;
    std::string read;
    std::string stored;
};

// Every row in turn: the setter writes exactly its node, with the notify flag; the getter reads
// exactly that node and delivers the row's value. Afterwards the database differs from before in
// exactly the rows' nodes, each holding its stored value.
void ExpectSetterRows(CRuleTree& tree, const std::vector<SSetterRow>& rows);

// Each command writes true, with the notify flag, to exactly its node and to nothing else.
struct SCommandRow {
    const char* name;
    std::function<std::uint32_t(CKDWSDKRTree&)> run;
    std::string node;
};
void ExpectCommandRows(CKDWSDKRTree& sdk, CResTreeRecorder& recorder, const std::vector<SCommandRow>& rows);

// Every node of the database file as "path=value", ordered by path, as the sqlite3 program prints
// them.
std::map<std::string, std::string> DatabaseValues(const std::string& file);

// The name of a test's transport parameter.
std::string TransportParamName(const ::testing::TestParamInfo<tyx::res::test::ETransport>& info);

// Each row's getter twice: the expected value both times, and a tree request the second time
// only when the row is not cached.
void ExpectGetterRows(CKDWSDKRTree& sdk, CResTreeRecorder& recorder, const std::vector<SGetterRow>& rows);

} // namespace kdw::test

// A getter row of operation op delivering a T, called with the leading arguments given after cached.
#define KDW_GETTER_ROW(op, T, expected, cached, ...)                                                         \
    kdw::test::SGetterRow {                                                                                  \
#op,                                                                                                 \
            [](CKDWSDKRTree& s, std::string& out) {                                                          \
                T v{};                                                                                       \
                const std::uint32_t code = s.op(__VA_ARGS__ __VA_OPT__(, ) & v);                             \
                out = kdw::test::ValueText(v);                                                           \
                return code;                                                                                 \
            },                                                                                               \
            expected, cached       \
    }

// A setter row: setter given value, then getter delivering a T (the leading arguments of both
// given after stored).
#define KDW_SETTER_ROW(setter, getter, T, value, node, written, read, stored, ...)                           \
    kdw::test::SSetterRow {                                                                                  \
#setter, [](CKDWSDKRTree& s) { return s.setter(__VA_ARGS__ __VA_OPT__(, ) value); }, node, written,     \
            [](CKDWSDKRTree& s, std::string& out) {                                                          \
                T v{};                                                                                       \
                const std::uint32_t code = s.getter(__VA_ARGS__ __VA_OPT__(, ) & v);                         \
                out = kdw::test::ValueText(v);                                                               \
                return code;                                                                                 \
            },                                                                                               \
            read, stored    \
    }

// A command row of an operation without arguments.
#define KDW_COMMAND_ROW(op, node)                                                                            \
    kdw::test::SCommandRow {                                                                                 \
#op, [](CKDWSDKRTree & s) { return s.op(); }, node                                                   \
    }
