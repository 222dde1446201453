// The node lists of the test cameras.
#include "CameraTrees.h"

namespace tyx::cam::test {

using tyx::res::test::STreeNode;

namespace {

void AddText(std::vector<STreeNode>& nodes, const char* path, const std::string& value, ENode kind) {
    if (kind == ENode::text)
        nodes.emplace_back(path, resTypeASCII, value);
    else if (kind == ENode::wrongType)
        nodes.emplace_back(path, resTypeInt32, "7");
}

} // namespace

std::vector<STreeNode> CameraNodes(const SCameraTree& camera) {
    std::vector<STreeNode> nodes;
    AddText(nodes, ".version.product.name", camera.name, camera.nameNode);
    AddText(nodes, ".version.product.serial", camera.serial, camera.serialNode);
    if (!camera.hwtype.empty())
        nodes.emplace_back(".version.hwtype", resTypeASCII, camera.hwtype);
    if (!camera.segment.empty() || camera.segmentNode == ENode::wrongType)
        AddText(nodes, ".caps.config.segment", camera.segment, camera.segmentNode);
    if (camera.gcam)
        nodes.emplace_back(".gcam", resTypeEntry);
    if (camera.rtpFrequency)
        nodes.emplace_back(".rtp.frequency", resTypeDouble, "30");
    return nodes;
}

int WriteCameraTree(const std::string& file, const SCameraTree& camera) {
    return tyx::res::test::CTreeFixture::Write(file, CameraNodes(camera));
}

} // namespace tyx::cam::test
