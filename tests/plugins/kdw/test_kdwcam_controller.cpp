// The extension interface of the Kdw controller: the operation table against the order clients
// built apart rely on (names, slot numbers and places in the table of virtual functions), each
// operation reached in order through a cast from IController across libraries, a foreign
// controller casting to null, and the state-load sequence over a recording device and the SDK.
#include "EmuFixture.h"
#include "KDWSDKMock.h"
#include "KdwSlotController.h"
#include "KdwTestController.h"

#include "tyx/cam/Factories.h"
#include "tyx/cam/kdw/IKDWController.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwSDK.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using tyx::CString;
using tyx::TSharedPtr;
using tyx::cam::IController;
using tyx::cam::IDevice;
using tyx::cam::IKDWController;
using tyx::cam::test::CKdwTestController;
using Texts = std::vector<std::string>;

// The place of a virtual member in its class's table of virtual functions. The Itanium C++ ABI,
// which g++ follows, stores a pointer to a virtual member as 1 + the entry's byte offset.
template <class F> std::ptrdiff_t TableIndex(F member) {
    struct SMemberPointer {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(F) == sizeof(raw));
    std::memcpy(&raw, &member, sizeof raw);
    if ((raw.pointer & 1) == 0)
        return -1; // not virtual
    return static_cast<std::ptrdiff_t>((raw.pointer - 1) / sizeof(void*));
}

// Calls an operation with value-initialised arguments (references bind to values that live
// during the call).
template <class R, class... P>
void CallWithDefaults(IKDWController& controller, R (IKDWController::*op)(P...)) {
    std::tuple<std::remove_cvref_t<P>...> arguments{};
    std::apply([&](auto&... a) { (controller.*op)(a...); }, arguments);
}

struct SOperationRow {
    int slot;
    const char* name;
    std::ptrdiff_t tableIndex;
    std::function<void(IKDWController&)> call;
};

#define TYX_KDW_TEST_ROW(slot, ret, name, params)                                                            \
    SOperationRow{slot, #name, TableIndex(&IKDWController::name),                                            \
                  [](IKDWController& c) { CallWithDefaults(c, &IKDWController::name); }},
const std::vector<SOperationRow> kOperations = {TYX_CAM_KDW_CONTROLLER_OPERATIONS(TYX_KDW_TEST_ROW)};
#undef TYX_KDW_TEST_ROW

TEST(KdwControllerInterface, TableHoldsTheTwelveOperationsInSlotOrderAfterIControllersOwn) {
    const Texts expected = {"sdk",
                            "device",
                            "IsZandor",
                            "IsLowCost",
                            "SetReduceNoise",
                            "GetReduceNoise",
                            "LoadFactoryDefaults",
                            "LoadHardDefaults",
                            "LoadState",
                            "canDownloadSsdMovie",
                            "DownloadSsdMovie",
                            "FindSsdFrameLimitsForTime"};
    ASSERT_EQ(expected.size(), kOperations.size());
    const std::ptrdiff_t last = TableIndex(&IController::CalculateIFOV);
    ASSERT_GT(last, 0);
    for (std::size_t i = 0; i < kOperations.size(); ++i) {
        SCOPED_TRACE(kOperations[i].name);
        EXPECT_EQ(expected[i], kOperations[i].name);
        EXPECT_EQ(static_cast<int>(i), kOperations[i].slot);
        EXPECT_EQ(last + 1 + static_cast<std::ptrdiff_t>(i), kOperations[i].tableIndex);
    }
}

// The controller made in the test library, held as the framework holds controllers.
class KdwForeignController : public ::testing::Test {
protected:
    void SetUp() override {
        m_controller = kdwcamTestCreateController();
        ASSERT_NE(nullptr, m_controller);
        m_controller->ValueChanged += tyx::delegate<void(CString)>::FromLamda(
            [this](CString name) { m_announced.push_back(name.c_str()); });
    }
    void TearDown() override { kdwcamTestDestroyController(m_controller); }

    IController* m_controller = nullptr;
    Texts m_announced;
};

TEST_F(KdwForeignController, CastFromIControllerReachesEveryOperationInOrder) {
    auto* kdw = dynamic_cast<IKDWController*>(m_controller);
    ASSERT_NE(nullptr, kdw);
    Texts expected;
    for (const SOperationRow& row : kOperations) {
        row.call(*kdw);
        expected.push_back(std::to_string(row.slot));
    }
    EXPECT_EQ(expected, m_announced);
}

TEST(KdwControllerCast, ControllerOfAnotherFamilyCastsToNull) {
    using namespace tyx::cam::test::emu;
    ASSERT_TRUE(CEmuPlugin::Get().ready());
    TSharedPtr<IController> emu = tyx::cam::controllerFactory()->Create(kControllerName);
    ASSERT_TRUE(emu);
    EXPECT_EQ(nullptr, dynamic_cast<IKDWController*>(emu.get()));
    EXPECT_FALSE(tyx::dynamic_pointer_cast<IKDWController>(emu));
}

// The plug-in file the camera loader opens is the library this program links, already loaded: one
// object for the loader and for the link. Its entry answers true, also when called again.
TEST(KdwPluginLibrary, LoaderAndLinkReachOneObject) {
    void* plugin = ::dlopen(TYX_KDW_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, plugin) << "the linked library is not the plug-in file " << TYX_KDW_PLUGIN;
    auto entry = reinterpret_cast<bool (*)()>(::dlsym(plugin, "tyxInitPlugin"));
    ASSERT_NE(nullptr, entry);
    EXPECT_TRUE(entry());
    ::dlclose(plugin);
}

// ---------------------------------------------------------------------------------------------
// The state-load sequence. One log gathers the device's pause and resume, the SDK's calls, the
// re-read and the controller's events, in the order they happen.

using Log = std::vector<std::string>;

class CRecordingDevice : public IDevice {
public:
    explicit CRecordingDevice(Log& log) : m_log(log) {}
    bool Open(const tyx::cam::SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return true; }
    bool commOpen() override { return true; }
    void Close() override {}
    bool PauseContinuous() override {
        m_log.push_back("pause");
        return true;
    }
    bool ResumeContinuous() override {
        m_log.push_back("resume");
        return true;
    }

private:
    Log& m_log;
};

enum class ELoad { FactoryDefaults, HardDefaults, State };

struct SStateLoadCase {
    const char* name;
    ELoad load;
    bool device;
    std::uint32_t code; // the SDK's answer to the load
    bool rereadThrows;
    bool answer;
    Log log;
};

const Log kAnnounced = {"ReduceObjectsChanged(true)", "AvailablePresetsChanged", "FrameSizeChanged"};

Log Join(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const SStateLoadCase kStateLoads[] = {
    {"factory defaults", ELoad::FactoryDefaults, true, 0, false, true,
     Join({{"pause", "LoadFactoryDefaults", "reread"}, kAnnounced, {"resume"}})},
    {"hard defaults", ELoad::HardDefaults, true, 0, false, true,
     Join({{"pause", "LoadHardDefaults", "reread"}, kAnnounced, {"resume"}})},
    {"stored state", ELoad::State, true, 0, false, true,
     Join({{"pause", "LoadState night", "reread"}, kAnnounced, {"resume"}})},
    {"refused by the camera", ELoad::State, true, 165, false, false, {"pause", "LoadState night", "resume"}},
    {"refused without a device",
     ELoad::FactoryDefaults,
     false,
     0xFFFFFFFFu,
     false,
     false,
     {"LoadFactoryDefaults"}},
    {"no device", ELoad::HardDefaults, false, 0, false, true,
     Join({{"LoadHardDefaults", "reread"}, kAnnounced})},
    {"re-read throws",
     ELoad::FactoryDefaults,
     true,
     0,
     true,
     false,
     {"pause", "LoadFactoryDefaults", "reread", "resume"}},
};

TEST(KdwStateLoad, PausesCallsTheSdkRereadsAnnouncesAndResumes) {
    for (const SStateLoadCase& c : kStateLoads) {
        SCOPED_TRACE(c.name);
        Log log;
        auto* camera = new CKDWSDKMock;
        void* handle = sdks().Add(camera);
        ASSERT_NE(nullptr, handle);
        camera->SetHook([&](const kdw::test::SMockCall& call) {
            log.push_back(call.operation + (call.operation == "LoadState" ? " night" : ""));
            return c.code;
        });

        CKdwTestController controller;
        controller.announceSlots = false;
        controller.handle = handle;
        if (c.device)
            controller.connectedDevice = TSharedPtr<IDevice>(new CRecordingDevice(log));
        controller.ReduceObjectsChanged += tyx::delegate<void(bool)>::FromLamda([&](bool changed) {
            log.emplace_back(changed ? "ReduceObjectsChanged(true)" : "ReduceObjectsChanged(false)");
        });
        controller.AvailablePresetsChanged +=
            tyx::delegate<void()>::FromLamda([&] { log.emplace_back("AvailablePresetsChanged"); });
        controller.FrameSizeChanged +=
            tyx::delegate<void()>::FromLamda([&] { log.emplace_back("FrameSizeChanged"); });

        using Load = tyx::delegate<std::uint32_t(void*)>;
        const Load load = c.load == ELoad::FactoryDefaults ? Load::FromFunction<&kdwLoadFactoryDefaults>()
                          : c.load == ELoad::HardDefaults
                              ? Load::FromFunction<&kdwLoadHardDefaults>()
                              : Load::FromLamda([](void* h) { return kdwLoadState(h, "night"); });
        const auto reread = tyx::delegate<void()>::FromLamda([&, throws = c.rereadThrows] {
            log.push_back("reread");
            if (throws)
                throw std::runtime_error("calibrations unreadable");
        });

        bool answer = false;
        if (c.rereadThrows)
            EXPECT_THROW(controller.LoadCameraState(load, reread), std::runtime_error);
        else
            answer = controller.LoadCameraState(load, reread);
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(c.log, log);
        // The load went to the controller's own handle.
        const std::vector<kdw::test::SMockCall> calls = camera->Calls();
        ASSERT_EQ(1u, calls.size());
        controller.connectedDevice = {};
        kdwDestroy(handle);
    }
}

TEST(KdwStateLoad, UnboundLoadAnswersFalseAndResumes) {
    Log log;
    CKdwTestController controller;
    controller.announceSlots = false;
    controller.connectedDevice = TSharedPtr<IDevice>(new CRecordingDevice(log));
    controller.FrameSizeChanged +=
        tyx::delegate<void()>::FromLamda([&] { log.emplace_back("FrameSizeChanged"); });
    EXPECT_FALSE(controller.LoadCameraState({}, {}));
    EXPECT_EQ((Log{"pause", "resume"}), log);
}

} // namespace
