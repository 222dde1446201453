#pragma once
// The camera of the lens tests: the camera tree with its own lens (".system.lens.") or with a
// Drosk lens controller (".drosk.settings."), the same focus and field-of-view nodes on both
// branches with values apart, and the nodes the camera's own lens alone has (auto-focus ROI, paced
// moves, focus to distance, FOV state, per-FOV focus limits).
#include "CameraTree.h"

#include <vector>

namespace kdw::test {

std::vector<tyx::res::test::STreeNode> LensTreeNodes(bool drosk);

} // namespace kdw::test
