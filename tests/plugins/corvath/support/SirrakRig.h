#pragma once
// What the Sirrak controller's tests share: the fixed-mount camera's tree, a controller connected
// to it over a fake transport (RTSP unless told) with the served tree's writes to chosen nodes,
// and the fake transports' property writes.
#include "ControllerRig.h"
#include "HalvikRig.h"
#include "SirrakController.h"

#include <string>
#include <vector>

namespace tyx::cam::test {

inline CCameraTree Sirrak() {
    return CCameraTree::ForKind(ECameraKind::sirrak);
}

struct SSirrakCamera : TControllerRig<CSirrakController> {
    explicit SSirrakCamera(const CCameraTree& tree, ETransport transport = ETransport::rtsp)
        : TControllerRig(transport, tree) {}
    std::vector<std::string> ChannelWrites() {
        return WritesTo({".image.services.channel.active", ".image.sysimg.fusion.fusionData.fusionMode",
                         ".image.services.channel.commit"});
    }
};

// The device property writes so far, as "<transport> <path>=<value>".
inline std::vector<std::string> PropertyWrites() {
    std::vector<std::string> list;
    for (const SFakePropertyWrite& w : CFakeTransports::propertyWrites())
        list.push_back(Cat(w.interfaceName, " ", w.path, "=", w.value));
    return list;
}

} // namespace tyx::cam::test
