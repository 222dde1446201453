#pragma once
// A Corvath controller connected to a camera on a fake transport, for the controllers' tests: the
// camera's tree written or served (CCameraRig), a device of the transport opened for control, the
// controller's events in the order raised ("Connected" and other value names, "FrameSize",
// "ReduceObjects(true)" or "ReduceObjects(false)") and the served tree's write log.
#include "CorvathScenario.h"

#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <string>
#include <vector>

namespace tyx::cam::test {

// The camera description's identity the rigs connect with, which the controllers' log lines name.
inline constexpr const char kControllerRigIdentity[] = "cam-under-test";

template <class Controller> struct TControllerRig {
    TControllerRig(ETransport transport, const CCameraTree& tree, int control = 0)
        : rig(transport, tree, control) {
        controller.ValueChanged += tyx::delegate<void(tyx::CString)>::FromLamda(
            [this](tyx::CString name) { events.push_back(name.c_str()); });
        controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([this](bool changed) {
            // Appended: GCC 12 at -O3 reports a false out-of-bounds copy (-Warray-bounds) for
            // a choice between two literals pushed whole.
            std::string text = "ReduceObjects(";
            text += changed ? "true)" : "false)";
            events.push_back(std::move(text));
        });
        controller.FrameSizeChanged +=
            tyx::delegate<void()>::FromLamda([this] { events.push_back("FrameSize"); });
    }
    // Opens a device of the rig's transport for control and connects the controller to it.
    bool Connect() {
        if (!rig.valid())
            return false;
        tyx::TSharedPtr<IInterface> transport = interfaces()->getByName(rig.dev.interfaceName);
        if (!transport)
            return false;
        device = transport->CreateDevice();
        if (!device || !device->Open(rig.dev, 1))
            return false;
        SCameraInfo info;
        info.identity = kControllerRigIdentity;
        return controller.Connect(device, info);
    }
    // The served tree's writes (none for the USB transport, whose tree is a database file).
    std::vector<tyx::res::test::SWrite> writes() {
        return rig.served ? rig.served->server().writes() : std::vector<tyx::res::test::SWrite>{};
    }
    // The served tree's writes to the nodes, as "path=value" in order.
    std::vector<std::string> WritesTo(const std::vector<std::string>& paths) {
        std::vector<std::string> list;
        for (const tyx::res::test::SWrite& w : writes())
            for (const std::string& p : paths)
                if (w.path == p) {
                    std::string text = w.path;
                    text += "=";
                    text += w.value;
                    list.push_back(std::move(text));
                }
        return list;
    }
    // Forgets the writes, the events and the fake transports' record.
    void ClearLogs() {
        if (rig.served)
            rig.served->server().ClearWrites();
        events.clear();
        CFakeTransports::Reset();
    }

    CCameraRig rig;
    tyx::TSharedPtr<IDevice> device;
    std::vector<std::string> events;
    Controller controller; // last: disconnects before the device goes
};

} // namespace tyx::cam::test
