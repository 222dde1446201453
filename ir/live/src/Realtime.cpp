#include "tyx/ir/Realtime.h"

namespace tyx::ir {

bool CRealtime::Connect(const tyx::cam::SCameraInfo& camera) {
    // No camera stream reaches the live source in this build yet: nothing connects, and the
    // source stays without a camera.
    (void)camera;
    return false;
}

void CRealtime::Disconnect() {
    m_connected = false;
    m_width = 0;
    m_height = 0;
}

bool CRealtime::GrabFrame(signed char preset) {
    // Without a connection there is no frame to take.
    (void)preset;
    return false;
}

} // namespace tyx::ir
