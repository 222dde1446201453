/*
 * Extends the camera's node table with the nodes of two lens branches, ".system.lens." and
 * ".drosk.settings.". The argument only switches the three presence nodes; both branches are there
 * either way, filled by one loop that swaps leaf names and values. The nodes of the camera's own
 * lens follow last, again whatever the argument.
 */
#include "LensTree.h"

using tyx::res::test::STreeNode;

namespace kdw::test {

std::vector<STreeNode> LensTreeNodes(bool drosk) {
    constexpr auto I = resTypeInt32;
    constexpr auto B = resTypeBool;
    constexpr auto A = resTypeASCII;
    constexpr auto D = resTypeDouble;
    std::vector<STreeNode> nodes = CameraTreeNodes();
    // The flags are opposites, so one branch at a time is announced: with drosk true both
    // ".system.lens." presence nodes hold false and ".drosk.settings.enabled" holds true.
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
        // Chooses between the branches' leaf names as well as their values. Beware of "focusNear"
        // and "focusFar": under ".system.lens." they are Boolean nodes, while under
        // ".drosk.settings." they are the integer limits 20 and 800, and the Booleans there are
        // "focusGoNear" and "focusGoFar". The position is "focusPos" with 400 on the one and
        // "focus" with 500 on the other.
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
            {b + "autoFocusROIShowWhenFocusing", B, "false"},
            {b + "fovMin", I, own ? "1" : "2"},
            {b + "fovMax", I, own ? "90" : "80"},
            {b + "fov", I, own ? "40" : "50"},
            {b + "fovCurrent", I, own ? "41" : "51"},
            {b + "fovGoMin", B, "false"},
            {b + "fovGoMax", B, "false"},
            {b + "fovMove", I, "0"},
            {b + "fovMoveBy", I, "0"},
            {b + "fovMoveTo", I, "0"},
        };
        // Each pass adds 25 nodes. The auto-focus status and result nodes hold the same values on
        // both branches, so for those a test has to look at the logged path.
        nodes.insert(nodes.end(), focus.begin(), focus.end());
    }
    // The camera's own lens alone has these (a Drosk controller keeps its presence of field of
    // view to itself unless a test adds ".drosk.settings.fovPresent").
    const std::vector<STreeNode> own = {
        {".system.lens.autoFocusROISize", I, "32"},
        {".system.lens.autoFocusROIPosition", A, "Top-Left"},
        {".system.lens.focusPacedMove", D, "0"},
        {".system.lens.focusPacedMoveAvailable", B, "true"},
        {".system.lens.focusToDistance", D, "0"},
        {".system.lens.focusToDistanceMin", D, "0.5"},
        {".system.lens.focusToDistanceMax", D, "100"},
        {".system.lens.fovPacedMove", D, "0"},
        {".system.lens.fovPacedMoveAvailable", B, "false"},
        {".system.lens.fovState", A, "Wide"},
        {".system.lens.focusNearPos", I, "150"},
        {".system.lens.focusFarPos", I, "850"},
        {".system.manufacturing.lens.fovNarrowNearPos", I, "110"},
        {".system.manufacturing.lens.fovNarrowFarPos", I, "810"},
        {".system.manufacturing.lens.fovWideNearPos", I, "120"},
        {".system.manufacturing.lens.fovWideFarPos", I, "820"},
    };
    // The near and far limits differ between the current one (150, 850), the narrow field of view
    // (110, 810) and the wide one (120, 820), so a delivered number tells which node it came from.
    nodes.insert(nodes.end(), own.begin(), own.end());
    return nodes;
}

} // namespace kdw::test
