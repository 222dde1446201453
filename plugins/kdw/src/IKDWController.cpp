// The extension interface's key function (its vtable and type information live here, so every
// library that casts to it meets one copy) and the sequence of the state loads.
#include "tyx/cam/kdw/IKDWController.h"

namespace tyx::cam {

namespace {

// Resumes a paused device when the load ends, by any way out.
class CResumeOnExit {
public:
    explicit CResumeOnExit(tyx::TSharedPtr<IDevice> device) : m_device(std::move(device)) {
        if (m_device)
            m_device->PauseContinuous();
    }
    ~CResumeOnExit() {
        if (m_device)
            m_device->ResumeContinuous();
    }
    CResumeOnExit(const CResumeOnExit&) = delete;
    CResumeOnExit& operator=(const CResumeOnExit&) = delete;

private:
    tyx::TSharedPtr<IDevice> m_device;
};

} // namespace

IKDWController::~IKDWController() = default;

const CameraCapabilities& IKDWController::capabilities() const {
    static const CameraCapabilities none;
    return none;
}

bool IKDWController::LoadCameraState(const tyx::delegate<std::uint32_t(void* handle)>& load,
                                     const tyx::delegate<void()>& reread) {
    const CResumeOnExit paused(device());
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
