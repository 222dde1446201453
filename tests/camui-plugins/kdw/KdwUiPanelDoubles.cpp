// The bodies of the camera and controller of the Setup tab's panels of KdwUiPanelDoubles.h, compiled once for
// the test programs.
#include "KdwUiPanelDoubles.h"

namespace tyx::cam::test {

// The qualified CKDWSDKMock:: call runs the base's own version; an unqualified one would dispatch
// back to this override and recurse. The row for GetFlagState, for example, becomes a body that
// passes the base's result, out and flagState to Put.
#define TYX_KDW_UI_PANEL_GETTER(operation, type, member)                                                     \
    std::uint32_t CPanelCamera::operation(type* out) {                                                       \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
// A row added to the table gains its member, its declaration and this body together, but the base
// must already have a virtual operation of that signature, since the header declares each one
// override.
TYX_KDW_UI_PANEL_VALUES(TYX_KDW_UI_PANEL_GETTER)
#undef TYX_KDW_UI_PANEL_GETTER

CPanelCamera::CPanelCamera() = default;

CPanelCamera::~CPanelCamera() = default;

CPanelController::CPanelController() = default;

CPanelController::~CPanelController() = default;

std::uint32_t CPanelCamera::GetVqTemperatures(float* front, float* gap, float* inside) {
    const std::uint32_t result = CKDWSDKMock::GetVqTemperatures(front, gap, inside);
    // Put serves one output, so operations with several test the result themselves; a nonzero
    // result leaves the scripted values unwritten.
    if (result == 0) {
        *front = frontPanel;
        *gap = airGap;
        *inside = internal;
    }
    return result;
}

std::uint32_t CPanelCamera::GetVideoOffset(short* x, short* y) {
    const std::uint32_t result = CKDWSDKMock::GetVideoOffset(x, y);
    if (result == 0) {
        *x = videoOffset[0];
        *y = videoOffset[1];
    }
    return result;
}

std::uint32_t CPanelCamera::GetFilterIDs(unsigned char* id0, unsigned char* id1, unsigned char* id2,
                                         unsigned char* id3) {
    const std::uint32_t result = CKDWSDKMock::GetFilterIDs(id0, id1, id2, id3);
    if (result == 0) {
        *id0 = filterIDs[0];
        *id1 = filterIDs[1];
        *id2 = filterIDs[2];
        *id3 = filterIDs[3];
    }
    return result;
}

} // namespace tyx::cam::test
