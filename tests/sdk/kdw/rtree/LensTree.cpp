#include "LensTree.h"

using tyx::res::test::STreeNode;

namespace kdw::test {

std::vector<STreeNode> LensTreeNodes(bool drosk) {
    constexpr auto I = resTypeInt32;
    constexpr auto B = resTypeBool;
    constexpr auto A = resTypeASCII;
    std::vector<STreeNode> nodes = CameraTreeNodes();
    const std::vector<STreeNode> lens = {
        {".system.lens.focusPresent", B, drosk ? "false" : "true"},
        {".system.lens.fovPresent", B, drosk ? "false" : "true"},
        {".drosk.settings.enabled", B, drosk ? "true" : "false"},
    };
    nodes.insert(nodes.end(), lens.begin(), lens.end());
    // Both branches carry every focus node, so that a request on the wrong one succeeds and only
    // its path tells.
    for (const char* branch : {".system.lens.", ".drosk.settings."}) {
        const std::string b = branch;
        const bool own = b == ".system.lens.";
        const std::vector<STreeNode> focus = {
            {b + "autoFocusFull", B, "false"},
            {b + "autoFocusFast", B, "false"},
            {b + "autoFocusStatusCode", I, "1"},
            {b + "autoFocusStatusText", A, "Done"},
            {b + "autoFocusResultCode", I, "3"},
            {b + "autoFocusResultText", A, "In focus"},
            {b + (own ? "focusMin" : "focusNear"), I, own ? "10" : "20"},
            {b + (own ? "focusMax" : "focusFar"), I, own ? "900" : "800"},
            {b + (own ? "focusPos" : "focus"), I, own ? "400" : "500"},
            {b + (own ? "focusRealTimePos" : "focusCurrent"), I, own ? "401" : "501"},
            {b + (own ? "focusNear" : "focusGoNear"), B, "false"},
            {b + (own ? "focusFar" : "focusGoFar"), B, "false"},
            {b + "focusMove", I, "0"},
            {b + "focusMoveBy", I, "0"},
            {b + "focusMoveTo", I, "0"},
        };
        nodes.insert(nodes.end(), focus.begin(), focus.end());
    }
    return nodes;
}

} // namespace kdw::test
