#pragma once
// Resource trees of Corvath cameras for tests, stated as a record per camera and written with
// CTreeFixture: the identity nodes that detection reads, the optional nodes that change its
// result, and nodes that cannot be read as the reader expects (missing or of the wrong type).
#include "TreeFixture.h"

#include <string>
#include <vector>

namespace tyx::cam::test {

// How a node stands in a test tree.
enum class ENode { text, missing, wrongType };

struct SCameraTree {
    std::string name = {};   // ".version.product.name"
    std::string serial = {}; // ".version.product.serial"
    ENode nameNode = ENode::text;
    ENode serialNode = ENode::text;
    // ".version.hwtype" and ".caps.config.segment": absent when empty, unless the kind says
    // wrongType (an integer node).
    std::string hwtype = {};
    std::string segment = {};
    ENode segmentNode = ENode::text;
    bool gcam = false;         // the GenICam branch ".gcam"
    bool rtpFrequency = false; // the streaming node ".rtp.frequency"
};

// The node list of a camera.
std::vector<tyx::res::test::STreeNode> CameraNodes(const SCameraTree& camera);

// Writes the camera's tree as a database file; 0, or the failing step's code.
int WriteCameraTree(const std::string& file, const SCameraTree& camera);

} // namespace tyx::cam::test
