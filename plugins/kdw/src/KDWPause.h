#pragma once
// CPausedAcquisition: holds a device's continuous acquisition paused for a scope, so that no frame
// of a half-changed camera configuration reaches the consumers. It resumes on every way out, once,
// and only when its own pause succeeded: a device that was not acquiring (or refused) is left as
// it was, never started by a resume it did not ask for.
#include "tyx/SharedPtr.h"
#include "tyx/cam/Device.h"

namespace tyx::cam::kdw {

class CPausedAcquisition {
public:
    explicit CPausedAcquisition(tyx::TSharedPtr<IDevice> device) : m_device(std::move(device)) {
        m_paused = m_device && m_device->PauseContinuous();
    }
    ~CPausedAcquisition() {
        if (m_paused)
            m_device->ResumeContinuous();
    }
    CPausedAcquisition(const CPausedAcquisition&) = delete;
    CPausedAcquisition& operator=(const CPausedAcquisition&) = delete;

private:
    tyx::TSharedPtr<IDevice> m_device;
    bool m_paused = false;
};

} // namespace tyx::cam::kdw
