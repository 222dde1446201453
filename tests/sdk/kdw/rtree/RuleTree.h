#pragma once
// The camera the rule tests run against: a database tree from a node table, opened directly or
// through the test server over TCP, and a back-end over it whose requests a recorder logs.
#include "ResTreeRecorder.h"
#include "TestTransports.h"
#include "TreeFixture.h"
#include "rtree/KDWSDKRTree.h"
#include "tyx/test/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kdw::test {

// The back-end's answers the tests look for: a failed call, an invalid store or file.
inline constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
inline constexpr std::uint32_t kInvalid = 166;

// The node types of the tests' tables, one letter each: text, Boolean, double and 32-bit integer.
namespace node_types {
inline constexpr std::uint8_t A = resTypeASCII;
inline constexpr std::uint8_t B = resTypeBool;
inline constexpr std::uint8_t D = resTypeDouble;
inline constexpr std::uint8_t I = resTypeInt32;
} // namespace node_types

// The recorder the resource tree's test support offers to every client.
using tyx::res::test::CResTreeRecorder;
using tyx::res::test::SResCall;

// Every detector constant except dead rows and the two optional dead widths, and the rule
// tests' nodes (rule_rows.tsv, a latched and a committed group).
std::vector<tyx::res::test::STreeNode> RuleTreeNodes();

inline constexpr unsigned kClockFrequency = 11100000;

class CRuleTree {
public:
    // 0, or the failing step's code. files go into the camera's file store.
    int Open(tyx::res::test::ETransport transport, const std::vector<tyx::res::test::STreeNode>& nodes,
             const std::vector<tyx::res::test::STreeFile>& files = {});
    ~CRuleTree();

    CKDWSDKRTree& sdk() { return *m_sdk; }
    CResTreeRecorder& recorder() { return m_recorder; }
    resSResTree* tree() const { return m_tree; }
    const std::string& file() const { return m_file; }
    // The requests logged since the last Clear.
    std::vector<SResCall> calls() const { return m_recorder.Calls(); }

    // rounds of resAcquire, a u32 read of path and resRelease through the recorder, as another
    // client of the handle makes them; how many of the steps failed.
    int HeldReads(const char* path, int rounds);

private:
    tyx::test::CTempDir m_dir{"kdw-rtree"};
    std::string m_file;
    tyx::res::test::CTransportFixture m_transport;
    resSResTree* m_tree = nullptr;
    CResTreeRecorder m_recorder;
    std::unique_ptr<CKDWSDKRTree> m_sdk;
};

} // namespace kdw::test
