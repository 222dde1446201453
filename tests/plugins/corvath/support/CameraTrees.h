#pragma once
// Resource trees of Corvath cameras for tests, written with CTreeFixture (TreeFixture.h; node-list
// form in docs/formats/restree-tree-fixture.md).
//
// Two ways to state a camera:
// - SCameraTree, a record of the identity nodes that detection reads and the optional nodes that
//   change its result, for tables of detection cases;
// - CCameraTree, a node list with edits, for everything a controller reads and writes. Its
//   ForKind gives a camera of each kind with the whole vocabulary its controller uses (identity,
//   calibration cases with their lenses and filters, geometry, windowing, channels, focus,
//   correction, noise filter, digital lines, housekeeping temperatures, lens and fusion nodes),
//   every node of the type the controller reads it as. A test then edits only what its case is
//   about: a node that is missing (Remove, with what lies below it), unreadable (it exists, reads
//   answer reserrGetNotSupported), read-only (writes answer reserrSetNotSupported), of the wrong
//   type (reads of the expected type answer reserrTypeMismatch) or a text node limited to allowed
//   texts (the digital lines and the focus mode already are).
//
// A tree is written as a database file (the USB fake opens it) or served over loopback TCP
// (CServedTree, CorvathScenario.h), and reads the same either way.
#include "TreeFixture.h"

#include <set>
#include <string>
#include <vector>

namespace tyx::cam::test {

// How a node stands in a test tree.
enum class ENode { text, missing, wrongType, unreadable, readOnly };

struct SCameraTree {
    std::string name = {};   // ".version.product.name"
    std::string serial = {}; // ".version.product.serial"
    ENode nameNode = ENode::text;
    ENode serialNode = ENode::text;
    // ".version.hwtype" and ".caps.config.segment": absent when empty, unless their kind says
    // otherwise (wrongType: an integer node; unreadable, readOnly: a text node with the value).
    std::string hwtype = {};
    std::string segment = {};
    ENode segmentNode = ENode::text;
    bool gcam = false;         // the GenICam branch ".gcam"
    bool rtpFrequency = false; // the streaming node ".rtp.frequency"
    ENode hwtypeNode = ENode::text;
};

// The camera kinds of the Corvath platform as their controllers see them.
enum class ECameraKind {
    tessil, // a Tessil automation camera (the Tessil controller, model class 0)
    hollex, // the gas-imaging camera (the Tessil controller, class 3, with user tables)
    halvik, // a HalvikSeries handheld (the HalvikSeries controller; Nurvo, Pextal and Druvo alike)
    sirrak, // a Sirrak fixed-mount camera (the Sirrak controller), with a dual field-of-view lens
    quelm,  // a Quelm camera over its resource tree (the Quelm controller's tree mode)
};

class CCameraTree {
public:
    CCameraTree() = default;
    // The identity nodes of a detection record.
    explicit CCameraTree(const SCameraTree& camera);
    // A camera of the kind with its controller's whole vocabulary; what every node holds is
    // listed in CameraTrees.cpp.
    static CCameraTree ForKind(ECameraKind kind);

    // Adds the node, or replaces the node of the same path in its place.
    CCameraTree& Set(tyx::res::test::STreeNode node);
    CCameraTree& Text(const std::string& path, const std::string& value);
    CCameraTree& Int(const std::string& path, int value);
    CCameraTree& Bool(const std::string& path, bool value);
    CCameraTree& Double(const std::string& path, double value);
    CCameraTree& Entry(const std::string& path);
    // A text node that may hold only the allowed texts (limits of kind 3).
    CCameraTree& Allowed(const std::string& path, const std::string& value, std::vector<std::string> allowed);

    // The node and every node below it are left out.
    CCameraTree& Remove(const std::string& path);
    // The node exists but cannot be read (a node not in the list yet is added as a text).
    CCameraTree& Unreadable(const std::string& path);
    // The node can be read but not written.
    CCameraTree& ReadOnly(const std::string& path);
    // A text node becomes an int32 node, any other a text node.
    CCameraTree& WrongType(const std::string& path);
    // Applies a kind of ENode to the node (text: nothing changes).
    CCameraTree& Make(const std::string& path, ENode kind);

    bool Has(const std::string& path) const;
    const std::vector<tyx::res::test::STreeNode>& nodes() const { return m_nodes; }

    // Writes a new database file holding the tree: 0, or the failing step's code.
    int Write(const std::string& file) const;
    // The same into an open database tree.
    int Build(resSResTree* tree) const;

private:
    std::vector<tyx::res::test::STreeNode> m_nodes;
    std::set<std::string> m_unreadable;
};

// Writes the camera's tree as a database file; 0, or the failing step's code.
int WriteCameraTree(const std::string& file, const SCameraTree& camera);
int WriteCameraTree(const std::string& file, const CCameraTree& camera);

} // namespace tyx::cam::test
