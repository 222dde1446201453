// The Kdw detection scenario and camera trees.
#include "KdwDetectionRig.h"

#include "FakeTransports.h"
#include "KDWFamilies.h"
#include "TreeFixture.h"

#include "restree/ResTree.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <mutex>
#include <vector>

namespace tyx::cam::test {

namespace {

// A transport whose interface makes no device object.
class CNoDeviceInterface : public IInterface {
public:
    CNoDeviceInterface() {
        name = kNoDeviceInterface;
        baseType = "Serial";
        comm = true;
    }
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    // Succeeds without calling the delegate, so a search over this interface finds nothing.
    bool FindDevices(delegate<void(SDeviceInfo)>, CEvent&) override { return true; }
};

} // namespace

// The first call fixes the scenario for the process, since the registries are shared by everything
// in it; the lock keeps two threads from both setting it up. Later calls register nothing and only
// compare: after a first call with true, a call with false answers false.
bool UseKdwDetection(bool withGenTL) {
    static std::mutex lock;
    static std::unique_ptr<tyx::test::CTempDir> folder; // the loader's folder, empty, for the process's life
    static bool chosen = false;
    static bool chosenGenTL = false;
    std::lock_guard<std::mutex> guard(lock);
    if (!chosen) {
        chosen = true;
        chosenGenTL = withGenTL;
        folder = std::make_unique<tyx::test::CTempDir>("kdw-detection");
        // The folder first: the factories' first use starts the loader.
        if (!priv::SetPluginDirectoryForTests(folder->path().c_str()))
            return false;
        cameraFactory()->Register<CKDWACamera>("KDW-A");
        cameraFactory()->Register<CKDWSCCamera>("KDW-SC");
        cameraFactory()->Register<CKDWRSCamera>("KDW-RS");
        cameraFactory()->Register<CKDWXCamera>("KDW-X");
        CFakeTransports::RegisterTransports();
        interfaceFactory()->Register<CNoDeviceInterface>(kNoDeviceInterface);
        if (withGenTL)
            CFakeTransports::RegisterGenTL();
        // Comes last, so the families and transports are already registered when the loader runs.
        priv::LoadDLLs(true);
    }
    return chosenGenTL == withGenTL;
}

// Values are handed over as text whatever the node's type, so a link count of 2 is written as "2"
// and a flag as "true" or "false".
int WriteKdwTree(const std::string& file, const SKdwTree& camera) {
    using tyx::res::test::STreeNode;
    std::vector<STreeNode> nodes;
    if (camera.name)
        nodes.emplace_back(".version.product.name", resTypeASCII, *camera.name);
    if (camera.serial)
        nodes.emplace_back(".version.product.serial", resTypeASCII, *camera.serial);
    if (camera.ready)
        nodes.emplace_back(".system.ready", resTypeBool, *camera.ready ? "true" : "false");
    if (camera.cameraLinkPresent)
        nodes.emplace_back(".system.settings.cameraLink.present", resTypeBool,
                           *camera.cameraLinkPresent ? "true" : "false");
    if (camera.cameraLinkType)
        nodes.emplace_back(".system.settings.cameraLink.type", resTypeASCII, *camera.cameraLinkType);
    if (camera.coaXPressLinks)
        nodes.emplace_back(".system.settings.coaXPress.numLinks", resTypeInt32,
                           std::to_string(*camera.coaXPressLinks));
    // A record with all its optionals empty still yields one node, a bare entry that carries
    // neither name nor serial.
    if (nodes.empty())
        nodes.emplace_back(".version", resTypeEntry);
    return tyx::res::test::CTreeFixture::Write(file, nodes);
}

// The writer holds camera by reference, so it may run only while the caller's record is alive.
std::unique_ptr<tyx::res::test::CServedDatabase> ServeKdwTree(const SKdwTree& camera) {
    return std::make_unique<tyx::res::test::CServedDatabase>(
        "kdw-tree", [&camera](const std::string& file) { return WriteKdwTree(file, camera); });
}

// The "-" tells a missing entry from one whose text is empty. The text is copied into the returned
// string before the temporary from ToString is gone.
std::string EntryText(const CParameters& params, const char* name) {
    if (!params.Exists(name))
        return "-";
    return params[name].value().ToString().c_str();
}

} // namespace tyx::cam::test
