// The C++ side of the Osmira C test program: see OsmiraCFixture.h.
#include "OsmiraCFixture.h"

#include "PluginFolder.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/test/TempDir.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using tyx::TSharedPtr;
using tyx::cam::IController;
using ControllerBox = TSharedPtr<IController>;

// Counts the CDatabaseDevice objects between the end of their constructor and the end of their
// destructor. The destructor frees the tree before it decrements, so a reading of 0 means the
// trees are gone too.
std::atomic<int> gDevicesAlive{0};
std::atomic<int> gForeignDestroyed{0};

// A device over a database tree, which it destroys with itself.
class CDatabaseDevice : public tyx::cam::IDevice {
public:
    explicit CDatabaseDevice(resSResTree* tree) : m_tree(tree) { ++gDevicesAlive; }
    ~CDatabaseDevice() override {
        resDestroy(m_tree);
        --gDevicesAlive;
    }
    bool Open(const tyx::cam::SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return true; }
    void Close() override {}
    resSResTree* GetResTree() override { return m_tree; }

private:
    resSResTree* m_tree;
};

// A controller of no camera family the plug-in knows: every operation keeps its default answer.
class CForeignController : public IController {
public:
    bool Connect(TSharedPtr<tyx::cam::IDevice>, tyx::cam::SCameraInfo) override { return false; }
    void Disconnect() override {}
    bool GetFrameSize(std::uint16_t&, std::uint16_t&) override { return false; }
    bool GetPixelType(tyx::SGuid&) override { return false; }
    bool GetImageSize(std::uint16_t&, std::uint16_t&) override { return false; }
    bool GetDataType(tyx::EDataType&) override { return false; }
    bool GetDataBits(std::uint8_t&) override { return false; }
    bool GetBandpass(double&, double&) override { return false; }
    tyx::CString uniqueIdentity() override { return {}; }
    bool connected() override { return false; }
};

// Handed to the shared pointer in osmiratestForeignBox as its destroy function, so it runs when
// the last reference goes, not when a single holder lets go.
void DestroyForeign(IController* controller) {
    ++gForeignDestroyed;
    delete controller;
}

// The opaque handle is really a heap-allocated TSharedPtr<IController>, so the cast holds only for
// exactly that type. The box owns one reference, and the caller must release it.
tyxcamController* Box(ControllerBox pointer) {
    return reinterpret_cast<tyxcamController*>(new ControllerBox(std::move(pointer)));
}

} // namespace

extern "C" {

int osmiratestInit(void) {
    // The factory is asked only after the folder has loaded; a folder that loads without
    // registering "Osmira" still gives 0.
    return tyx::cam::test::LoadPluginFolderOnce({TYX_OSMIRA_PLUGIN}) &&
           tyx::cam::controllerFactory()->IsRegistered("Osmira");
}

tyxcamController* osmiratestOsmiraBox(void) {
    // Static, so the folder outlives each call and the databases in it stay while controllers use
    // them. The counter keeps names apart: the first call makes osmira1.resdb, the second
    // osmira2.resdb.
    static tyx::test::CTempDir folder("osmira-c");
    static int copies = 0;
    const std::string file = folder.file("osmira" + std::to_string(++copies) + ".resdb");
    std::error_code error;
    if (!std::filesystem::copy_file(TYX_OSMIRA_RESDB, file, error))
        return nullptr;
    resSResTree* tree = nullptr;
    if (resOpenDB(&tree, file.c_str()) != reserrOk)
        return nullptr;
    // From here the device owns the tree, so the early return below frees both through the shared
    // pointer.
    TSharedPtr<tyx::cam::IDevice> device(new CDatabaseDevice(tree));
    ControllerBox controller = tyx::cam::controllerFactory()->Create("Osmira");
    tyx::cam::cameras()->setEnableCooledCameras(true);
    if (!controller || !controller->Connect(device, tyx::cam::SCameraInfo()))
        return nullptr;
    return Box(std::move(controller));
}

int osmiratestDeviceAlive(void) {
    return gDevicesAlive.load();
}

tyxcamController* osmiratestForeignBox(void) {
    return Box(ControllerBox(new CForeignController, &DestroyForeign));
}

int osmiratestForeignDestroyed(void) {
    return gForeignDestroyed.load();
}

tyxcamController* osmiratestEmptyBox(void) {
    // The handle itself is not null; only the shared pointer inside it is empty, which is a
    // different case from passing NULL.
    return Box(ControllerBox());
}
}
