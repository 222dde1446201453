#pragma once
// The camera of the lens tests: the camera tree with its own lens (".system.lens.") or with a
// Drosk lens controller (".drosk.settings.") and the same focus values on both branches apart.
#include "CameraTree.h"

#include <vector>

namespace kdw::test {

std::vector<tyx::res::test::STreeNode> LensTreeNodes(bool drosk);

} // namespace kdw::test
