// The controller's construction, connection, identity and board questions, and the operations of
// its extension interface that this file's connection state answers.
#include "KDWController.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwRegistry.h"
#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.h"

#include "restree/ResTree.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"

#include <initializer_list>

namespace tyx::cam {

namespace {

// These sizes are both the length of the local buffers in ReadCameraInformation and the capacity
// told to the SDK, so one constant must serve both uses.
constexpr int kModelSize = 512;
constexpr int kSerialSize = 512;
constexpr int kPartNumberSize = 128;

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
void LogVerbose(const char* line) {
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("%s", line);
}

} // namespace

CKDWController::CKDWController() = default;

// In a destructor the virtual call resolves to this class's own Disconnect; an override in a
// derived class is not reached.
CKDWController::~CKDWController() {
    Disconnect();
    ClearCalibrations();
}

bool CKDWController::Connect(tyx::TSharedPtr<IDevice> device, SCameraInfo) {
    // This refusal comes before the Disconnect below, so a controller that is already connected
    // keeps its connection here. Every later failure leaves it idle.
    if (!cameras()->enableCooledCameras()) {
        LogVerbose("CKDWController::Connect(): Cooled cameras are not supported.");
        return false;
    }
    // A second Connect would otherwise leave the earlier handle registered with no owner.
    Disconnect();

    mDevice = std::move(device);
    // The resource tree is preferred. The node map is asked for only when there is no tree, so a
    // connection holds one of the two.
    mResTree = mDevice ? mDevice->GetResTree() : nullptr;
    if (mResTree) {
        if (CreateResTreeHandle(&mSdk, mResTree) != 0) {
            tyx::logger().WriteLine("CKDWController::Connect(): kdwCreateResTree failed.");
            mSdk = nullptr;
            // Disconnect takes a set tree as a sign of a connection. Left in place, it would be
            // shut down and "Connected" raised for a connection that never came about.
            mResTree = nullptr;
            mDevice = {};
            return false;
        }
    } else {
        if (mDevice)
            mGenICam = mDevice->GetGenICam(false);
        // A null device also ends here, since it gives neither a tree nor a node map.
        if (!mGenICam) {
            tyx::logger().WriteLine("CKDWController::Connect(): Failed to get comm. handle.");
            mDevice = {};
            return false;
        }
        if (CreateGenICamHandle(&mSdk, mGenICam) != 0) {
            tyx::logger().WriteLine("CKDWController::Connect(): kdwCreateGenICam failed.");
            mSdk = nullptr;
            mGenICam = {};
            mDevice = {};
            return false;
        }
    }

    if (!cameras()->enableAutomationCameras()) {
        // A model the SDK's table does not know fails the query and is refused the same way.
        bool automation = true;
        if (kdwGetIsAutomation(mSdk, &automation) != 0 || automation) {
            LogVerbose("CKDWController::Connect(): Automation cameras are not supported.");
            // The handle exists from here on, so a refusal has to destroy it. Disconnect would
            // also shut the tree down and raise "Connected".
            AbandonConnection();
            return false;
        }
    }

    // Index 0 is the narrow field and 1 the wide one. A slow control of 0 turns creep on for the
    // slow speed, any other value turns it off, and a failed read leaves the setting as it was.
    unsigned char slowControl = 0;
    if (kdwMfgGetFocusSlowControl(mSdk, 0, &slowControl) == 0)
        mFocusNarrowSlowUseCreep = slowControl == 0;
    if (kdwMfgGetFocusSlowControl(mSdk, 1, &slowControl) == 0)
        mFocusWideSlowUseCreep = slowControl == 0;
    // The increments are taken as read, whatever the call answers.
    unsigned int increment = static_cast<unsigned int>(mFocusCreepByNarrowSlow);
    // The variable is preloaded with the current setting (8 by default for narrow), so a call that
    // writes nothing leaves that setting unchanged.
    kdwMfgGetFocusPositionIncrement(mSdk, 0, &increment);
    mFocusCreepByNarrowSlow = static_cast<std::int32_t>(increment);
    increment = static_cast<unsigned int>(mFocusCreepByWideSlow);
    kdwMfgGetFocusPositionIncrement(mSdk, 1, &increment);
    mFocusCreepByWideSlow = static_cast<std::int32_t>(increment);

    bool badPixelIO = false;
    mBadPixelListIOSupported = kdwGetBadPixelListIOSupported(mSdk, &badPixelIO) == 0 && badPixelIO;

    if (!ReadCameraInformation()) {
        tyx::logger().WriteLine("CKDWController::Connect(): Failed to read camera information.");
        AbandonConnection();
        return false;
    }

    if (!ReloadCalibration(true)) {
        tyx::logger().WriteLine("CKDWController::Connect(): Failed to read calibrations.");
        AbandonConnection();
        return false;
    }

    // Configured after the identity and calibrations are in place, because it is handed this
    // controller to question. The event follows last, so listeners find a finished connection.
    mCapabilities.configure(this);
    FireValueChanged("Connected");
    return true;
}

// Everything is read into locals first, so a failure halfway leaves the previous identity whole.
// The readout is not kept, but its read must succeed too.
bool CKDWController::ReadCameraInformation() {
    unsigned char type = 0, subtype = 0, readout = 0;
    char model[kModelSize] = {};
    char serial[kSerialSize] = {};
    char partNumber[kPartNumberSize] = {};
    if (kdwGetCameraType(mSdk, &type) != 0 || kdwGetCameraSubtype(mSdk, &subtype) != 0 ||
        kdwGetCameraModel(mSdk, model, kModelSize) != 0 || kdwGetCameraSN(mSdk, serial, kSerialSize) != 0 ||
        kdwGetCameraPartNumber(mSdk, partNumber, kPartNumberSize) != 0 || kdwGetReadout(mSdk, &readout) != 0)
        return false;
    mCameraType = type;
    mCameraSubtype = subtype;
    mModel = model;
    mSerial = serial;
    mPartNumber = partNumber;
    mIdentity = mModel + " " + mSerial;
    return true;
}

std::uint32_t CKDWController::CreateResTreeHandle(void** handle, resSResTree* tree) {
    return kdwCreateResTree(handle, tree);
}

std::uint32_t CKDWController::CreateGenICamHandle(void** handle, tyx::TSharedPtr<gic::IGenICam> map) {
    return kdwCreateGenICam(handle, std::move(map));
}

// Destroys the handle before letting go of the tree or node map it was made over. Afterwards
// connected() is false and a further Disconnect returns at once.
void CKDWController::AbandonConnection() {
    kdwDestroy(mSdk);
    mSdk = nullptr;
    mResTree = nullptr;
    mGenICam = {};
    mDevice = {};
}

void CKDWController::Disconnect() {
    // Makes repeated calls harmless, such as the destructor's after an explicit Disconnect: no
    // second event is raised.
    if (!mResTree && !mGenICam)
        return;
    if (mSdk) {
        kdwDestroy(mSdk);
        mSdk = nullptr;
    }
    // The device made the tree; shutting it down ends calls still waiting on it. The device's
    // own Close releases it.
    resShutdown(mResTree);
    mResTree = nullptr;
    mGenICam = {};
    mDevice = {};
    FireValueChanged("Connected");
}

bool CKDWController::connected() {
    return mSdk && (mResTree || mGenICam);
}

void CKDWController::AttachForTests(tyx::TSharedPtr<IDevice> device, void* handle) {
    mDevice = std::move(device);
    mSdk = handle;
}

// The first failing call stops the chain. If the subtype read answers 5, the readout is not asked,
// 5 is returned and the stored pair stays. The unknown-handle code 0xFFFFFFFF comes back as -1.
int CKDWController::UpdateCameraType() {
    unsigned char type = 0, subtype = 0, readout = 0;
    std::uint32_t code = kdwGetCameraType(mSdk, &type);
    if (code == 0)
        code = kdwGetCameraSubtype(mSdk, &subtype);
    if (code == 0)
        code = kdwGetReadout(mSdk, &readout);
    if (code == 0) {
        mCameraType = type;
        mCameraSubtype = subtype;
    }
    return static_cast<int>(code);
}

// A failed read answers false like a board that does not match, so a negated question such as
// !IsLinux() is also true when the camera cannot be read.
bool CKDWController::BoardTypeIs(std::initializer_list<std::uint8_t> types) {
    unsigned char board = 0;
    if (kdwGetBoardType(mSdk, &board) != 0)
        return false;
    for (std::uint8_t type : types)
        if (board == type)
            return true;
    return false;
}

bool CKDWController::IsKDW1() {
    return BoardTypeIs({boardKDW1});
}

bool CKDWController::IsKDW2() {
    bool answer = false;
    return kdwIsKDW2(mSdk, &answer) == 0 && answer;
}

// Zandor counts as Brakka here: board type 6 answers true to both IsBrakka and IsZandor, while
// type 2 answers true to IsBrakka only.
bool CKDWController::IsBrakka() {
    return BoardTypeIs({boardBrakka, boardZandor});
}

bool CKDWController::IsMollox() {
    return BoardTypeIs({boardMollox});
}

bool CKDWController::IsBrakkaOrMollox() {
    return BoardTypeIs({boardBrakka, boardMollox, boardZandor});
}

bool CKDWController::IsZandor() {
    return BoardTypeIs({boardZandor});
}

bool CKDWController::IsJZV() {
    return BoardTypeIs({boardJZV});
}

// True for board types 3 to 6. Brakka (2) is left out although Zandor (6) is in, so IsBrakka does
// not tell which answer comes here.
bool CKDWController::IsLinux() {
    return BoardTypeIs({boardJZV, boardMollox, boardQuelth, boardZandor});
}

bool CKDWController::IsLowCost() {
    bool lowCost = false;
    return kdwGetIsLowCost(mSdk, &lowCost) == 0 && lowCost;
}

// Hands over two steps: the SDK's load, and a re-read of the active calibration index of each
// preset. The calibration list itself is not rebuilt.
bool CKDWController::LoadFactoryDefaults() {
    return LoadCameraState(tyx::delegate<std::uint32_t(void*)>::FromFunction<&kdwLoadFactoryDefaults>(),
                           tyx::delegate<void()>::FromLamda([this] { UpdateCalibrations(); }));
}

bool CKDWController::LoadHardDefaults() {
    return LoadCameraState(tyx::delegate<std::uint32_t(void*)>::FromFunction<&kdwLoadHardDefaults>(),
                           tyx::delegate<void()>::FromLamda([this] { UpdateCalibrations(); }));
}

bool CKDWController::LoadState(const char* name) {
    if (!name)
        return false;
    // The lambda captures this copy by value, so it does not depend on the caller's buffer.
    const tyx::CString state(name);
    return LoadCameraState(tyx::delegate<std::uint32_t(void*)>::FromLamda(
                               [state](void* h) { return kdwLoadState(h, state.c_str()); }),
                           tyx::delegate<void()>::FromLamda([this] { UpdateCalibrations(); }));
}

// Asks the device and not the SDK handle; without a device the answer is false.
bool CKDWController::canDownloadSsdMovie() {
    return mDevice && mDevice->videoOpen();
}

} // namespace tyx::cam
