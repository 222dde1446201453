// The plug-in as the camera framework's loader loads it, from a folder beside the test camera
// plug-in (whose controller is a foreign one): what its entry registers, its embedded CoaXPress
// description, the five C exports on an empty pointer, a foreign controller and a Kdw
// controller, and the emulator interface "KDWEmu" through the interface and camera registries.
#include "EmuNames.h"
#include "KdwTestController.h"

#include "restree/ResTree.h"
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/cam/kdw/KDWControllerC.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using tyx::CString;
using tyx::TSharedPtr;
using tyx::cam::IController;

// Points the loader at a folder holding this plug-in and the test camera plug-in, and loads it.
class CScenario {
public:
    // The function-local static makes the folder setup and the load happen once per process, at
    // the first call. Later tests get the stored answer, a failed load included, so each test that
    // needs the plug-ins asserts this first.
    static bool Ready() {
        static CScenario scenario;
        return scenario.m_ready;
    }

private:
    // Each early return leaves m_ready at its default of false, so a folder that could not be made
    // or a link that failed shows up as a failed Ready() and not as an exception.
    CScenario() : m_folder("kdwcam-plugins") {
        if (!m_folder.valid())
            return;
        std::error_code error;
        // Links rather than copies, under the plug-ins' own file names. The error_code overload
        // reports a failure, such as a name that is already taken, without throwing.
        for (const char* plugin : {TYX_KDW_PLUGIN, TYX_EMU_PLUGIN}) {
            const std::filesystem::path file(plugin);
            std::filesystem::create_symlink(file, m_folder.file(file.filename().string()), error);
            if (error)
                return;
        }
        // The lookup runs only if the folder was accepted. It asks for the test camera plug-in's
        // interface, so a true result means that plug-in's registrations can be reached too.
        m_ready = tyx::cam::priv::SetPluginDirectoryForTests(m_folder.path().c_str()) &&
                  tyx::cam::interfaces()->getByName(tyx::cam::test::emu::kInterfaceName);
    }
    // Held by the static scenario, so the folder object lives as long as the process and the links
    // are not tied to a single test.
    tyx::test::CTempDir m_folder;
    bool m_ready = false;
};

// Checks the registrations by what the factories return: a controller of the exact class, the
// emulator interface by name, and the camera families as one unbroken run.
TEST(KdwPluginEntry, RegistersTheControllerFamiliesAndInterface) {
    ASSERT_TRUE(CScenario::Ready());
    TSharedPtr<IController> controller = tyx::cam::controllerFactory()->Create("KDW");
    ASSERT_TRUE(controller);
    // typeid on a reference to a polymorphic object gives the class of the object itself, not
    // IController. The expected text follows the Itanium C++ ABI, where each part of a nested name
    // comes after its length, so renaming the class or moving it to another namespace fails here.
    IController& object = *controller;
    EXPECT_STREQ("N3tyx3cam14CKDWControllerE", typeid(object).name());
    EXPECT_TRUE(tyxcamkdwIsKDWController(&controller));
    EXPECT_TRUE(tyx::cam::interfaceFactory()->IsRegistered("KDWEmu"));

    tyx::TArray<CString> names;
    tyx::cam::cameraFactory()->GetNames(names);
    std::vector<std::string> all;
    for (const CString& name : names)
        all.push_back(name.c_str());
    // The order is part of the expectation: the four names starting at "KDW-A" are compared as a
    // sequence, so a swapped pair or a foreign name between two families fails.
    const std::vector<std::string> families = {"KDW-A", "KDW-SC", "KDW-RS", "KDW-X"};
    ASSERT_GE(all.size(), families.size());
    // The families come after every name registered before them, in the order the camera
    // registry asks them.
    const auto first = std::find(all.begin(), all.end(), "KDW-A");
    ASSERT_NE(all.end(), first);
    EXPECT_EQ(families, std::vector<std::string>(first, std::min(first + 4, all.end())));
}

// A destroy function may be handed a null pointer or an object of another class and must then do
// nothing. The test takes the functions out of the shared pointers and calls them directly with
// such arguments.
TEST(KdwPluginEntry, DestroyFunctionsLeaveObjectsOfOtherClassesAlone) {
    ASSERT_TRUE(CScenario::Ready());
    TSharedPtr<IController> kdw = tyx::cam::controllerFactory()->Create("KDW");
    TSharedPtr<IController> foreign =
        tyx::cam::controllerFactory()->Create(tyx::cam::test::emu::kControllerName);
    ASSERT_TRUE(kdw);
    ASSERT_TRUE(foreign);
    // A copy of the function that kdw's pointer will call at its release. Calling it here with
    // other arguments leaves kdw itself alone.
    const auto destroy = kdw.deleter();
    ASSERT_NE(nullptr, destroy);
    destroy(nullptr);
    destroy(foreign.get());
    // Still alive (the address sanitizer would report a use after a delete), and released by its
    // own destroy function when the pointer goes.
    EXPECT_FALSE(tyxcamkdwIsKDWController(&foreign));
    // The value matters less than the access: reading the object after destroy() had it in hand is
    // what would expose a deletion.
    EXPECT_FALSE(foreign->connected());

    TSharedPtr<tyx::cam::ICamera> family = tyx::cam::cameraFactory()->Create("KDW-A");
    TSharedPtr<tyx::cam::ICamera> other = tyx::cam::cameraFactory()->Create("KDW-X");
    ASSERT_TRUE(family);
    ASSERT_TRUE(other);
    // Both objects come from the same plug-in and share the ICamera interface, yet the function
    // for "KDW-A" must still tell that a "KDW-X" object is not its own.
    family.deleter()(other.get());
    tyx::cam::SCameraInfo info;
    tyx::cam::SDeviceInfo device;
    // Calls into the object after the foreign destroy function ran. An empty device description
    // matches no camera, so the answer is false.
    EXPECT_FALSE(other->Find(info, device));
}

// Each row goes from name to identifier, from identifier back to name, and then to the parent
// type. The identifier is compared as raw memory, so a change in byte order fails even if the name
// still parses.
TEST(KdwPluginEntry, RegistersBothPixelTypesBitForBit) {
    ASSERT_TRUE(CScenario::Ready());
    struct SPixelRow {
        const char* name;
        unsigned char bytes[16];
    };
    const SPixelRow rows[] = {
        {"KDW-SC",
         {0xeb, 0x7a, 0x2a, 0x76, 0x8e, 0xb9, 0x28, 0x46, 0x8a, 0x7b, 0x7a, 0xee, 0x73, 0x7f, 0x77, 0x54}},
        {"KDW-RS",
         {0x49, 0x38, 0xcc, 0xb3, 0xf1, 0x01, 0x9c, 0x49, 0x90, 0xe6, 0x47, 0x99, 0xce, 0x29, 0x79, 0xff}},
    };
    for (const SPixelRow& row : rows) {
        SCOPED_TRACE(row.name);
        const tyx::SGuid type = tyx::ParsePixelType(row.name);
        // Guards the memcmp below: 16 bytes must cover the whole identifier, with nothing left out
        // and nothing read past its end.
        static_assert(sizeof type == 16);
        EXPECT_EQ(0, std::memcmp(row.bytes, &type, 16));
        EXPECT_STREQ(row.name, tyx::PixelTypeToString(type).c_str());
        EXPECT_TRUE(tyx::GetPixelTypeParent(type) == tyx::pixelGrayscale);
    }
}

TEST(KdwPluginEntry, ArchiveHoldsACoaXPressDescriptionTheInterpreterLoads) {
    ASSERT_TRUE(CScenario::Ready());
    TSharedPtr<tyx::IFile> file =
        tyx::exeResources()->OpenFile("/data/cxp-1_0-genicam.xml", tyx::FILE_READ | tyx::FILE_OPEN_EXISTING);
    ASSERT_TRUE(file);
    // The buffer is sized from the file before the read, and the read must then deliver exactly
    // that many bytes, so a short read fails before the text is parsed.
    std::string text(static_cast<std::size_t>(file->GetSize()), '\0');
    ASSERT_EQ(text.size(), file->Read(text.data(), static_cast<std::uint32_t>(text.size())));
    tyx::cam::gic::CGenICamAdapter map;
    // The interpreter receives a C string. std::string keeps a terminating null after its last
    // character, so the text needs none of its own in the file.
    ASSERT_NO_THROW(map.LoadXMLFromString(text.c_str(), "cxp-1_0-genicam.xml"));
    for (const char* feature : {"Standard", "DeviceModelName", "Width", "Height", "AcquisitionStart"})
        EXPECT_TRUE(map.feature(feature)) << feature;
}

// A Kdw controller that records what the recorder operations receive.
class CRecordingKdwController : public tyx::cam::test::CKdwTestController {
public:
    // Stands in for a real download: it notes the arguments, calls the progress delegate once if
    // there is one, and reports success, which the C export turns into 1.
    bool DownloadSsdMovie(CString path, DownloadProgress progress, unsigned int first,
                          unsigned int last) override {
        // One line per call in the form "path first last progress", for example "/tmp/a.zdq 3 4
        // progress", so a single comparison covers the arguments and whether the delegate was
        // empty.
        downloads.push_back(std::string(path.c_str()) + " " + std::to_string(first) + " " +
                            std::to_string(last) + (progress ? " progress" : " no progress"));
        // Three different numbers, so that swapped arguments would show on the far side. An empty
        // delegate must not be called, hence the condition.
        if (progress)
            progressAnswer = progress(1, 2, 3);
        return true;
    }
    // The limits are fixed, while the answer depends on the order of the two times. A caller that
    // swapped start and end would get false.
    bool FindSsdFrameLimitsForTime(tyx::CDateTime start, tyx::CDateTime end, unsigned int& first,
                                   unsigned int& last) override {
        first = 7;
        last = 9;
        return start < end;
    }
    std::vector<std::string> downloads;
    // Stays 0 until a progress delegate has been called, so the callback's 42 can only have
    // arrived through it.
    int progressAnswer = 0;
};

// The context must point to a std::vector<unsigned>, whose contents are replaced by this call's
// arguments. The return value is an arbitrary mark to be followed back to the controller.
int Progress(int phase, unsigned int done, unsigned int total, void* context) {
    *static_cast<std::vector<unsigned>*>(context) = {static_cast<unsigned>(phase), done, total};
    return 42;
}

// None of these three inputs leads to a Kdw controller, so the exports must answer null, false or
// 0, leave the output arguments alone and not call the callback.
TEST(KdwPluginExports, EmptyAndForeignControllersGetTheForeignAnswers) {
    ASSERT_TRUE(CScenario::Ready());
    TSharedPtr<IController> empty;
    TSharedPtr<IController> foreign =
        tyx::cam::controllerFactory()->Create(tyx::cam::test::emu::kControllerName);
    ASSERT_TRUE(foreign);
    // Three separate cases: no shared pointer at all, a shared pointer that holds nothing, and a
    // live controller of another class. The cast gives the null entry the same type as the others,
    // which the deduced list needs.
    for (TSharedPtr<IController>* controller :
         {static_cast<TSharedPtr<IController>*>(nullptr), &empty, &foreign}) {
        EXPECT_EQ(nullptr, tyxcamkdwKDWController_sdk(controller));
        EXPECT_FALSE(tyxcamkdwKDWController_canDownloadSsdMovie(controller));
        std::vector<unsigned> seen;
        EXPECT_EQ(0u,
                  tyxcamkdwKDWController_DownloadSsdMovie(controller, "/tmp/x.zdq", &Progress, &seen, 1, 2));
        EXPECT_TRUE(seen.empty());
        // Nonzero starting values, so an export that cleared its outputs before refusing would be
        // noticed.
        unsigned first = 5, last = 6;
        EXPECT_EQ(0u, tyxcamkdwKDWController_FindSsdFrameLimitsForTime(controller, &first, &last,
                                                                       tyx::SDateTime(), tyx::SDateTime()));
        EXPECT_EQ(5u, first);
        EXPECT_EQ(6u, last);
        EXPECT_FALSE(tyxcamkdwIsKDWController(controller));
    }
}

TEST(KdwPluginExports, KdwControllerIsReachedWithItsArguments) {
    // The raw pointer is kept for looking into the recorder; ownership passes to the shared
    // pointer below. It may be used only while that pointer lives.
    auto* kdw = new CRecordingKdwController;
    kdw->announceSlots = false;
    // The address of a local serves as a recognizable handle value. It is declared before the
    // shared pointer, so it outlives the controller that stores it.
    int handle = 0;
    kdw->handle = &handle;
    TSharedPtr<IController> controller(kdw);
    EXPECT_EQ(&handle, tyxcamkdwKDWController_sdk(&controller));
    EXPECT_TRUE(tyxcamkdwIsKDWController(&controller));

    // The path runs from the export to the override, which calls the delegate with 1, 2, 3; that
    // reaches Progress with this vector as context, and its 42 returns to the controller.
    std::vector<unsigned> seen;
    EXPECT_EQ(1u, tyxcamkdwKDWController_DownloadSsdMovie(&controller, "/tmp/a.zdq", &Progress, &seen, 3, 4));
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3}), seen);
    EXPECT_EQ(42, kdw->progressAnswer);
    // A null progress still runs the download, with an empty delegate.
    EXPECT_EQ(1u, tyxcamkdwKDWController_DownloadSsdMovie(&controller, "/tmp/b.zdq", nullptr, nullptr, 5, 6));
    EXPECT_EQ((std::vector<std::string>{"/tmp/a.zdq 3 4 progress", "/tmp/b.zdq 5 6 no progress"}),
              kdw->downloads);

    // One day apart and in ascending order, so the override's comparison is true and the export
    // answers 1. With the two times exchanged it would answer 0.
    tyx::CDateTime start(tyx::SDateTime{2024, 1, 1, 0, 0, 0, 0, 0, 0});
    tyx::CDateTime end(tyx::SDateTime{2024, 1, 2, 0, 0, 0, 0, 0, 0});
    unsigned first = 0, last = 0;
    EXPECT_EQ(1u, tyxcamkdwKDWController_FindSsdFrameLimitsForTime(&controller, &first, &last,
                                                                   start.ToSDateTime(), end.ToSDateTime()));
    EXPECT_EQ(7u, first);
    EXPECT_EQ(9u, last);
}

// The emulated models in the order of their "Model" values, with the family the model table
// gives each.
struct SEmulatedModel {
    const char* model;
    const char* family;
};
// Position is meaning here: the index is the expected value of "Model" and the expected place in
// the device list. Two models share "KDW-SC", so a family alone does not identify a row.
constexpr SEmulatedModel kEmulatedModels[] = {{"QS5410", "KDW-SC"},
                                              {"QA1420", "KDW-A"},
                                              {"QR4720", "KDW-RS"},
                                              {"QX9310", "KDW-X"},
                                              {"QS8120", "KDW-SC"}};

// Discovery over "KDWEmu" through the interface registry, with the cancel event as given.
tyx::TArray<tyx::cam::SDeviceInfo> FindEmulated(bool cancelled) {
    // The name list limits the search to this one interface, so devices of the test camera plug-in
    // do not enter the counts.
    tyx::TArray<tyx::cam::SDeviceInfo> devices;
    tyx::TArray<CString> names;
    names.Add(CString("KDWEmu"));
    tyx::CEvent cancel(false, true);
    // Signalled before the search starts, which is the earliest a cancellation can come.
    if (cancelled)
        cancel.Signal();
    tyx::cam::interfaces()->FindDevices(devices, names, cancel, tyx::cam::kindComm | tyx::cam::kindVideo);
    return devices;
}

// Asks the registry for its current list at each call, so the answer follows the emulator switch
// instead of an earlier state.
bool Listed(const char* name) {
    tyx::TArray<CString> names;
    tyx::cam::interfaces()->GetNames(names);
    for (const CString& n : names)
        if (n == CString(name))
            return true;
    return false;
}

// Hidden while emulators are off; with them on, five devices, one per model in the order of
// "Model", whether or not the search was cancelled before it began.
TEST(KdwEmulatorInterface, ListsTheFiveModelsWhileEmulatorsAreOn) {
    ASSERT_TRUE(CScenario::Ready());
    // The registry is shared by the whole process, so the test sets the switch itself and does not
    // rely on a default or on the test before it.
    tyx::cam::interfaces()->setEnableEmulators(false);
    EXPECT_FALSE(Listed("KDWEmu"));
    // Naming the interface explicitly does not get round the switch: the search still finds
    // nothing.
    EXPECT_EQ(0u, FindEmulated(false).size());

    tyx::cam::interfaces()->setEnableEmulators(true);
    EXPECT_TRUE(Listed("KDWEmu"));
    TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaces()->getByName("KDWEmu");
    ASSERT_TRUE(emulator);
    EXPECT_EQ(CString("KDW Emulator"), emulator->displayName);
    EXPECT_EQ(CString("KDW platform camera emulator."), emulator->description);
    EXPECT_EQ(CString("KDWEmu"), emulator->baseType);
    EXPECT_EQ(CString("Emulator"), emulator->icon);
    EXPECT_EQ(100, emulator->sortOrder);
    EXPECT_TRUE(emulator->comm && emulator->video && emulator->isEmulator);
    // A reference into the interface's own default device, valid because emulator keeps the
    // interface alive.
    const tyx::cam::CParameters::CEntry& model =
        emulator->defaultDevice.params[emulator->defaultDevice.params.IndexFromName("Model")];
    EXPECT_EQ(CString("Camera model to emulate."), model.description);
    EXPECT_EQ(tyx::cam::CParameters::Custom, model.editLevel);
    ASSERT_EQ(5, model.value().GetEnumCount());
    EXPECT_EQ(0, model.value().getEnumValue());
    EXPECT_EQ(CString("Default"), emulator->defaultDevice.deviceName);

    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        const tyx::TArray<tyx::cam::SDeviceInfo> devices = FindEmulated(cancelled);
        ASSERT_EQ(5u, devices.size());
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const tyx::cam::SDeviceInfo& device = devices[i];
            std::string name = kEmulatedModels[i].model;
            name += " Emulator";
            EXPECT_EQ(CString(name.c_str()), device.deviceName);
            EXPECT_EQ(CString("KDWEmu"), device.interfaceName);
            EXPECT_EQ(CString("Emulator"), device.icon);
            // The value carries both the selected index and the names to choose from. Device 2
            // must have 2 selected, and name 2 must read "QR4720".
            const tyx::CVariant value = device.params[device.params.IndexFromName("Model")].value();
            EXPECT_EQ(i, value.getEnumValue());
            EXPECT_EQ(CString(kEmulatedModels[i].model), value.GetEnumName(i));
        }
    }
    tyx::cam::interfaces()->setEnableEmulators(false);
}

// Each reported device opens a device of its own on its model's tree, and the Kdw detection
// reports it under the family of its model's row.
TEST(KdwEmulatorInterface, ReportedDevicesOpenAndAreDetected) {
    ASSERT_TRUE(CScenario::Ready());
    tyx::cam::interfaces()->setEnableEmulators(true);
    tyx::TArray<tyx::cam::SDeviceInfo> devices = FindEmulated(false);
    ASSERT_EQ(5u, devices.size());
    TSharedPtr<tyx::cam::IInterface> emulator = tyx::cam::interfaces()->getByName("KDWEmu");
    ASSERT_TRUE(emulator);
    // Keeps the opened devices alive. Without it a closed device's address could be used again,
    // and the comparison of pointers below would prove nothing.
    std::vector<TSharedPtr<tyx::cam::IDevice>> opened;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        TSharedPtr<tyx::cam::IDevice> device = emulator->CreateDevice();
        ASSERT_TRUE(device);
        for (const TSharedPtr<tyx::cam::IDevice>& other : opened)
            EXPECT_NE(other.get(), device.get());
        ASSERT_TRUE(device->Open(devices[i], tyx::cam::IDevice::kCommChannel));
        // The string comes from the device's own tree and must be given back with resFreeString
        // after each read.
        char* text = nullptr;
        ASSERT_EQ(reserrOk, resGetString(device->GetResTree(), ".version.product.name", &text));
        EXPECT_STREQ(kEmulatedModels[i].model, text);
        resFreeString(&text);
        opened.push_back(device);
    }
    // Every device is still on its own model after the others opened.
    for (int i = 0; i < 5; ++i) {
        char* text = nullptr;
        ASSERT_EQ(reserrOk, resGetString(opened[i]->GetResTree(), ".version.product.name", &text));
        EXPECT_STREQ(kEmulatedModels[i].model, text);
        resFreeString(&text);
    }
    // Lets go of the opened devices before the camera search goes over the same descriptions.
    opened.clear();

    tyx::TArray<tyx::cam::SCameraInfo> cameras;
    ASSERT_TRUE(tyx::cam::cameras()->Find(cameras, devices));
    ASSERT_EQ(5u, cameras.size());
    // The cameras are looked up by model, so their order is not assumed. Five results and five
    // different models that are all found mean that each occurs exactly once.
    for (const SEmulatedModel& expected : kEmulatedModels) {
        SCOPED_TRACE(expected.model);
        // Without this flag a missing model would pass unnoticed, as the checks inside the loop
        // would not run.
        bool found = false;
        for (const tyx::cam::SCameraInfo& camera : cameras) {
            if (camera.model == CString(expected.model)) {
                found = true;
                EXPECT_EQ(CString(expected.family), camera.name);
                EXPECT_EQ(CString("KDW"), camera.controller);
                EXPECT_EQ(CString("KDWEmu"), camera.comm.interfaceName);
            }
        }
        EXPECT_TRUE(found);
    }
    tyx::cam::interfaces()->setEnableEmulators(false);
}

} // namespace
