// The extension interface's key function (its vtable and type information live here, so every
// library that casts to it meets one copy) and the sequence of the state loads.
#include "tyx/cam/kdw/IKDWController.h"

#include "KDWPause.h"

namespace tyx::cam {

IKDWController::~IKDWController() = default;

const CameraCapabilities& IKDWController::capabilities() const {
    static const CameraCapabilities none;
    return none;
}

void IKDWController::ReconfigureCapabilities() {}

bool IKDWController::LoadCameraState(const tyx::delegate<std::uint32_t(void* handle)>& load,
                                     const tyx::delegate<void()>& reread) {
    const kdw::CPausedAcquisition paused(device());
    if (!load || load(sdk()) != 0)
        return false;
    if (reread)
        reread();
    ReduceObjectsChanged(true);
    AvailablePresetsChanged();
    FrameSizeChanged();
    return true;
}

} // namespace tyx::cam
