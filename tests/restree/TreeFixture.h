#pragma once
// CTreeFixture: writes a database tree for a test from a list of nodes and camera files, so that
// each test states the camera it runs against in a table. The node list's form is written down in
// docs/formats/restree-tree-fixture.md.
#include "restree/ResTree.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tyx::res::test {

struct STreeNode {
    STreeNode(std::string p, std::uint8_t t, std::string v = {})
        : path(std::move(p)), type(t), value(std::move(v)) {}

    std::string path;  // with its leading dot; missing parents are added as entries
    std::uint8_t type; // resTypeBool, resTypeInt32, resTypeDouble, resTypeASCII, resTypeEntry, resTypeUnicode
    std::string value; // "true"/"false", a decimal integer or number, or the text itself (UTF-8)
    bool readOnly = false;
    bool hintHex = false;       // an int32 node that asks to be shown in hexadecimal
    std::uint8_t limitKind = 0; // resLimitsNone, resLimitsInt32, resLimitsDouble, resLimitsASCII
    double minimum = 0;         // the range of kinds 1 and 2
    double maximum = 0;
    std::vector<std::string> allowed; // kind 3
};

struct STreeFile {
    std::string path; // absolute; missing directories are made
    std::string data;
};

class CTreeFixture {
public:
    // Writes a new database file holding the nodes and files: 0, or the first failing step's code
    // (-1 for a value that does not parse as its type).
    static int Write(const std::string& file, const std::vector<STreeNode>& nodes,
                     const std::vector<STreeFile>& files = {});
    // The same into an open database tree.
    static int Build(resSResTree* tree, const std::vector<STreeNode>& nodes,
                     const std::vector<STreeFile>& files = {});
};

} // namespace tyx::res::test
