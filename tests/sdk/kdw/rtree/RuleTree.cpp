/*
 * Supplies the rule tests' node table and the life cycle of the camera they run against. Open
 * writes the nodes and files to a database in a temporary directory, has the transport open a tree
 * handle on it, then builds the back-end over that handle with the recorder's function table, so
 * that its requests are logged. The destructor undoes this in reverse.
 */
#include "RuleTree.h"

#include <string>

using tyx::res::test::STreeNode;

namespace kdw::test {

std::vector<STreeNode> RuleTreeNodes() {
    std::vector<STreeNode> nodes = {
        {".system.info.fpa.readoutChannels", resTypeInt32, "4"},
        {".system.info.fpa.clockFrequency", resTypeInt32, std::to_string(kClockFrequency)},
        {".system.info.fpa.lineDeadWidth", resTypeInt32, "10"},
        {".system.info.fpa.preIntegrationDeadWidth", resTypeInt32, "20"},
        {".system.info.fpa.postIntegrationDeadWidth", resTypeInt32, "30"},
        {".system.info.fpa.minimumIntegrationWidth", resTypeInt32, "100"},
        {".system.info.fpa.maximumIntegrationWidth", resTypeInt32, "1000000"},
        {".system.info.fpa.minimumFrameWidth", resTypeInt32, "1000"},
        {".system.info.fpa.maximumFrameWidth", resTypeInt32, "10000000"},
        {".system.info.fpa.pipelineDelay", resTypeInt32, "5"},
        {".system.info.fpa.maximumGainLevel", resTypeInt32, "2"},
        {".system.info.serialNumber", resTypeASCII, "SN-1234"},
        {".system.trigger.mode", resTypeASCII, "Triggered Sequence"},
        {".system.state.loadFactory", resTypeBool, "false"},
        {".system.irig.read", resTypeBool, "false"},
        {".system.irig.hour", resTypeInt32, "13"},
        {".system.irig.minute", resTypeInt32, "37"},
        {".system.out.delay", resTypeDouble, "0.5"},
        {".system.out.width", resTypeInt32, "8"},
        {".system.out.commit", resTypeBool, "false"},
    };
    // The preset number is added to each width, so preset 2 holds 1002 and 50002 and a read of the
    // wrong preset shows.
    for (int p = 0; p < 4; ++p) {
        const std::string preset = ".system.settings.p" + std::to_string(p) + ".";
        nodes.push_back({preset + "integrationWidth", resTypeInt32, std::to_string(1000 + p)});
        nodes.push_back({preset + "frameWidth", resTypeInt32, std::to_string(50000 + p)});
    }
    return nodes;
}

int CRuleTree::Open(tyx::res::test::ETransport transport, const std::vector<STreeNode>& nodes,
                    const std::vector<tyx::res::test::STreeFile>& files) {
    m_file = m_dir.file("camera.resdb");
    // Each step runs only when the one before succeeded, and the first failing code is returned.
    // After a failure no back-end has been built, so sdk() must not be called.
    int code = tyx::res::test::CTreeFixture::Write(m_file, nodes, files);
    if (code == reserrOk)
        code = m_transport.Open(transport, m_file, m_dir.path(), &m_tree);
    if (code == reserrOk)
        m_sdk = std::make_unique<CKDWSDKRTree>(m_tree, CResTreeRecorder::Api());
    return code;
}

// Goes to the recorder's functions directly, past the back-end and its cache. A round can add two
// to the count, one for the acquire and one for the read.
int CRuleTree::HeldReads(const char* path, int rounds) {
    const tyx::res::SResApi& api = CResTreeRecorder::Api();
    int failed = 0;
    for (int i = 0; i < rounds; ++i) {
        unsigned int value = 0;
        if (api.acquire(m_tree) != reserrOk)
            ++failed;
        if (api.getUInt32(m_tree, path, &value) != reserrOk)
            ++failed;
        api.release(m_tree);
    }
    return failed;
}

CRuleTree::~CRuleTree() {
    // The back-end works on the handle the transport opened, so it has to go before Close; left to
    // member destruction it would outlive it. The temporary directory is the first member and so
    // is removed last.
    m_sdk.reset();
    m_transport.Close();
}

} // namespace kdw::test
