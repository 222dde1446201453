#pragma once
// tyx::cam::CVURKRNDISDevice: the control side of a camera on an Ethernet-over-USB link, its
// resource tree over TCP. No formats, no streaming.
#include "tyx/cam/Device.h"

namespace tyx::cam {

class CVURKRNDISDevice : public IDevice {
public:
    CVURKRNDISDevice();
    // Disconnects the resource tree.
    ~CVURKRNDISDevice() override;

    // Closes first; then connects the resource tree at the "IP" parameter (host, or host:port)
    // when the two lowest flag bits ask for the control side alone (1).
    bool Open(const SDeviceInfo& info, std::uint32_t flags) override;
    bool commOpen() override { return m_resTree != nullptr; }
    bool videoOpen() override { return false; }
    void Close() override;
    resSResTree* GetResTree() override { return m_resTree; }

private:
    resSResTree* m_resTree = nullptr;
};

} // namespace tyx::cam
