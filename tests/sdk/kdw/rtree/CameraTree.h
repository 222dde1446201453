#pragma once
// A camera for the acquisition, timing, identity and synchronisation tests: a 10 MHz detector with
// every node those operations use, each preset's values apart so that a wrong preset shows.
#include "ResTreeRecorder.h"
#include "RuleTree.h"
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// Replaces the value of the node of each entry of replace (a path and a value) and leaves out each
// path in drop.
void EditTreeNodes(std::vector<tyx::res::test::STreeNode>& nodes,
                   const std::vector<std::pair<std::string, std::string>>& replace,
                   const std::vector<std::string>& drop);

// ".system.settings.p<preset>." name
std::string PresetNode(unsigned preset, const std::string& name);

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
