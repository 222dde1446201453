// The paused write of a setting that changes the frame layout of the transport in use.
#include "TransportWrite.h"

#include "kdw/kdwSDK.h"

namespace {

// Resumes a paused device when it goes out of scope.
class CResumeOnExit {
public:
    explicit CResumeOnExit(tyx::cam::IDevice* device) : m_device(device) {}
    // Runs as the scope unwinds, after the return value is settled, so the resume follows both
    // accepted() and FrameSizeChanged.
    ~CResumeOnExit() { m_device->ResumeContinuous(); }
    // A copy would resume the device twice for one pause.
    CResumeOnExit(const CResumeOnExit&) = delete;
    CResumeOnExit& operator=(const CResumeOnExit&) = delete;

private:
    // Not owned: the shared pointer in WriteOnTransport is declared before the guard and so is
    // destroyed after it.
    tyx::cam::IDevice* m_device;
};

} // namespace

bool WriteOnTransport(const tyx::TSharedPtr<tyx::cam::IKDWController>& controller, std::uint8_t transport,
                      const std::function<std::uint32_t(void*)>& write,
                      const std::function<void()>& accepted) {
    if (!controller)
        return false;
    void* const handle = controller->sdk();
    bool streamsHere = false;
    const tyx::TSharedPtr<tyx::cam::IDevice> device = controller->device();
    if (device) {
        bool available = false;
        if (kdwGetDeviceTLTypeAvailable(handle, &available) != 0)
            return false;
        // With no transport type to ask for, the setting is written as for a device on another
        // transport.
        if (available) {
            unsigned char type = 0;
            if (kdwGetDeviceTLType(handle, &type) != 0)
                return false;
            streamsHere = type == transport;
        }
    }
    if (!streamsHere) {
        if (write(handle) == 0)
            accepted();
        return true;
    }
    // The device cannot be null here, since streamsHere turns true only inside the branch that
    // tested it.
    device->PauseContinuous();
    const CResumeOnExit resume(device.get());
    if (write(handle) == 0) {
        accepted();
        controller->FrameSizeChanged();
    }
    return true;
}
