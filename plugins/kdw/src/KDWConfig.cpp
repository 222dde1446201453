// The controller's user settings in the configuration group "ZephalCamPanel": the lens focus
// settings and the noise-reduction choice, read and written in the table's order.
#include "KDWController.h"

#include "tyx/ConfigStore.h"

namespace tyx::cam {

bool CKDWController::LoadConfigGroup(tyx::IConfigStore& store) {
    store.cdin(tyx::CString(kKDWConfigGroup));
    // Each member's current value is the default, so a missing key leaves it as it is. The noise
    // reduction flag is only remembered here; the camera is not switched.
#define TYX_CAM_KDW_LOAD_LONG(member, value)                                                                 \
    member = static_cast<std::int32_t>(store.GetLong(#member, member));
#define TYX_CAM_KDW_LOAD_DWORD(member, value) member = store.GetDWORD(#member, member);
#define TYX_CAM_KDW_LOAD_BOOL(member, value) member = store.GetBool(#member, member);
    TYX_CAM_KDW_CONFIG(TYX_CAM_KDW_LOAD_LONG, TYX_CAM_KDW_LOAD_DWORD, TYX_CAM_KDW_LOAD_BOOL)
#undef TYX_CAM_KDW_LOAD_LONG
#undef TYX_CAM_KDW_LOAD_DWORD
#undef TYX_CAM_KDW_LOAD_BOOL
    return store.cdout();
}

bool CKDWController::SaveConfigGroup(tyx::IConfigStore& store) {
    store.cdin(tyx::CString(kKDWConfigGroup));
#define TYX_CAM_KDW_SAVE_LONG(member, value) store.SetLong(#member, member);
#define TYX_CAM_KDW_SAVE_DWORD(member, value) store.SetDWORD(#member, member);
#define TYX_CAM_KDW_SAVE_BOOL(member, value) store.SetBool(#member, member);
    TYX_CAM_KDW_CONFIG(TYX_CAM_KDW_SAVE_LONG, TYX_CAM_KDW_SAVE_DWORD, TYX_CAM_KDW_SAVE_BOOL)
#undef TYX_CAM_KDW_SAVE_LONG
#undef TYX_CAM_KDW_SAVE_DWORD
#undef TYX_CAM_KDW_SAVE_BOOL
    return store.cdout();
}

void CKDWController::LoadConfig(tyx::IConfigStore& store) {
    LoadConfigGroup(store);
}

void CKDWController::SaveConfig(tyx::IConfigStore& store) {
    SaveConfigGroup(store);
}

} // namespace tyx::cam
