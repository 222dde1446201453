// CVURKRNDISDevice: the resource-tree connection to the camera on the link.
#include "RndisDevice.h"

#include "restree/ResTree.h"

namespace tyx::cam {

CVURKRNDISDevice::CVURKRNDISDevice() {
    interfaceName = "VURKRNDIS";
    secondInterfaceName = "VURKRNDIS";
}

CVURKRNDISDevice::~CVURKRNDISDevice() {
    Close();
}

bool CVURKRNDISDevice::Open(const SDeviceInfo& info, std::uint32_t flags) {
    Close();
    if ((flags & (kCommChannel | kVideoChannel)) != kCommChannel)
        return false;
    const tyx::CString host = info.params["IP"].value().ToString();
    resSResTree* tree = nullptr;
    if (resConnect(&tree, host.c_str(), nullptr) != reserrOk)
        return false;
    m_resTree = tree;
    return true;
}

void CVURKRNDISDevice::Close() {
    if (m_resTree) {
        resDisconnect(m_resTree);
        m_resTree = nullptr;
    }
}

} // namespace tyx::cam
