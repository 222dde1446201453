#pragma once
// CKDWSDKRTree: the back-end over an open resource-tree connection, which stays its caller's
// (deleting the back-end leaves it open). It has no lock of its own: the tree library serialises
// each request per handle. Operations it has not built yet answer 2 (NotBuilt.gen.cpp).
#include "kdw/IKDWSDK.h"
#include "kdw/internal/FpaConstants.h"

#include "restree/ResTree.h"

#include <cstdint>

class CKDWSDKRTree : public IKDWSDK {
public:
    // Keeps the handle; talks to no camera. The settings cache starts empty and enabled.
    explicit CKDWSDKRTree(resSResTree* tree);
    ~CKDWSDKRTree() override;

    resSResTree* h() const { return m_tree; }

    // Reads the detector constants and the lens presence once: 0 at once when they are loaded,
    // otherwise the first failing read's code (the constants then stay unloaded and the next call
    // starts again). Dead rows, the integration and the frame dead width may be missing (path not
    // found or operation failed): they are then 2, 0 and 0.
    std::uint32_t GetConstants();
    const kdw::SFpaConstants& constants() const { return m_constants; }
    // A Drosk lens controller serves focus and field of view: the camera's own lens reports
    // neither and the controller is enabled.
    bool droskLens() const { return m_droskLens; }

#include "Operations.gen.inc"

private:
    resSResTree* const m_tree;
    kdw::SFpaConstants m_constants;
    bool m_constantsRead = false;
    bool m_droskLens = false;
};
