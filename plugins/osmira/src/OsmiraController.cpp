// The Osmira controller's connection: Connect and Disconnect, the heartbeat, the change
// notifications, the per-channel hyper-calibration read, the identity and the one persistent
// setting.
//
// A notification may be on its way to the callback while the controller goes: the tree library
// copies the callback before it calls it, so removing it does not wait for a call under way. Each
// controller therefore has a gate that the callback passes; the destructor closes it, waiting for
// a call inside, and a callback whose controller is gone finds no gate and returns.
#include "OsmiraAccess.h"

#include "tyx/ConfigStore.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Device.h"

#include <mutex>
#include <unordered_map>

namespace tyx::cam {

struct COsmiraController::SGate {
    std::recursive_mutex lock; // held over a notification; recursive for a controller destroyed in it
    COsmiraController* owner = nullptr;
};

namespace {

// The gates of the controllers alive, by controller.
std::mutex g_gatesLock;
std::unordered_map<const void*, std::weak_ptr<void>>& Gates() {
    static std::unordered_map<const void*, std::weak_ptr<void>> gates;
    return gates;
}

bool BoolValue(const resSValue* value, bool& flag) {
    if (!value)
        return false;
    if (value->type == resTypeBool)
        flag = value->value.boolValue;
    else if (value->type == resTypeInt32)
        flag = value->value.int32Value != 0;
    else
        return false;
    return true;
}

// What a notification on handle does, whoever received it.
void Notified(const tyx::res::SResApi& api, COsmiraController& controller, resSResTree* handle,
              const char* path, const resSValue* value) {
    if (!path)
        return;
    if (std::strcmp(path, COsmiraController::REG_HEART_BEAT) == 0) {
        bool present = true;
        // The camera keeps seeing a host for as long as the controller is subscribed.
        if (BoolValue(value, present) && !present)
            api.setBool(handle, COsmiraController::REG_HEART_BEAT, true, true);
    } else if (std::strcmp(path, COsmiraController::REG_START_ACQUI) == 0) {
        // Last: a delegate may destroy the controller.
        controller.StartAcquisitionChanged();
    }
}

} // namespace

COsmiraController::COsmiraController() : COsmiraController(tyx::res::LibraryApi()) {}

COsmiraController::COsmiraController(const tyx::res::SResApi& api)
    : m_api(api), m_gate(std::make_shared<SGate>()) {
    m_gate->owner = this;
    std::lock_guard<std::mutex> hold(g_gatesLock);
    Gates()[this] = m_gate;
}

COsmiraController::~COsmiraController() {
    // The device keeps its handle after the controller: nothing of the controller may stay on it.
    if (mTree)
        StopNotifications(mTree);
    {
        std::lock_guard<std::mutex> hold(g_gatesLock);
        Gates().erase(this);
    }
    std::lock_guard<std::recursive_mutex> hold(m_gate->lock);
    m_gate->owner = nullptr;
}

void COsmiraController::StopNotifications(resSResTree* tree) {
    m_api.setNotifyCallback(tree, nullptr, nullptr);
    m_api.unsubscribeAll(tree);
}

bool COsmiraController::Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo info) {
    if (!tyx::cam::cameras()->enableCooledCameras()) {
        mConnected = false;
        return false;
    }
    mInfo = info;
    mDevice = device;
    mCameraInfo = tyx::reduce::CWelkorCameraInfoReduceObject::Default();
    for (tyx::reduce::CWelkorFactoryCalReduceObject& record : mFactoryCal)
        record.Reset();

    resSResTree* const previous = mTree;
    mTree = mDevice ? mDevice->GetResTree() : nullptr;
    // A handle left behind keeps nothing of this controller.
    if (previous && previous != mTree)
        StopNotifications(previous);

    // Every later failure takes back what this call registered on the handle.
    auto fail = [this] {
        if (mTree)
            StopNotifications(mTree);
        mConnected = false;
        return false;
    };
    if (!mTree)
        return fail();
    m_api.setTimeout(mTree, kRequestTimeoutMs);

    if (!GetCameraName(mCameraName) || !GetSerialNumber(mSerialNumber))
        return fail();
    mCameraInfo.serialNumber = osmira::FieldText(mSerialNumber, kSerialNumberSize).c_str();
    mCameraInfo.cameraName = osmira::FieldText(mCameraName, kCameraNameSize).c_str();
    tyx::CString identity = mCameraName;
    identity += " ";
    identity += mSerialNumber;
    mInfo.identity = identity;

    unsigned int count = 0;
    if (!GetNucCount(count))
        return fail();
    mNucNames.resize(count);
    mNucInfos.resize(count);
    for (unsigned int i = 0; i < count; ++i) {
        if (!GetNucName(i, mNucNames[i]))
            return fail();
        mNucInfos[i] = SNucInfo{};
    }
    if (!GetHyperCalFromCamera() || !SayHello(true))
        return fail();

    // Subscriptions of an earlier connection on this handle go first, so that a reconnection
    // does not receive each change twice; the answer does not matter (transports without
    // subscriptions refuse it, and the subscription below then fails).
    m_api.unsubscribeAll(mTree);
    if (m_api.setNotifyCallback(mTree, staticNotifyCallback, this) != reserrOk ||
        m_api.subscribe(mTree, REG_START_ACQUI) != reserrOk ||
        m_api.subscribe(mTree, REG_HEART_BEAT) != reserrOk)
        return fail();
    mConnected = true;
    return true;
}

void COsmiraController::Disconnect() {
    m_api.unsubscribeAll(mTree);
    SayHello(false);
    mConnected = false;
}

bool COsmiraController::connected() {
    return mConnected;
}

tyx::CString COsmiraController::uniqueIdentity() {
    return mInfo.identity;
}

bool COsmiraController::GetNucId(char const* name, unsigned int& id) {
    id = 0;
    for (; id < mNucNames.size(); ++id)
        if (mNucNames[id].EqualsNoCase(name))
            return true;
    return false;
}

bool COsmiraController::GetHyperCalFromCamera() {
    unsigned char count = 0;
    if (!GetChannelCount(count))
        return false;
    for (unsigned char c = 0; c < count && c < kChannels; ++c) {
        tyx::reduce::CWelkorFactoryCalReduceObject& record = mFactoryCal[c];
        unsigned char table = 0;
        tyx::CString name;
        if (!GetChannelTable(c, table) || !GetTableNuc(table, name))
            return false;
        unsigned int id = 0;
        if (!GetNucId(name.c_str(), id)) {
            record.calType = 0;
        } else {
            unsigned int type = 0, dlMin = 0, dlMax = 0;
            float tempMin = 0, tempMax = 0;
            GetNucCalibRange(id, type, dlMin, dlMax, tempMin, tempMax);
            float logIntercept = 0, logSlope = 0, offsetDl = 0, offsetIt = 0, streamOffset = 0;
            float transmission = 0, streamP2 = 0;
            GetNucCalibParam(id, type, logIntercept, logSlope, offsetDl, offsetIt, streamOffset, transmission,
                             streamP2);
            record.calType = static_cast<std::int32_t>(type);
            record.dlMin = static_cast<std::uint16_t>(dlMin);
            record.dlMax = static_cast<std::uint16_t>(dlMax);
            record.tempMin = tempMin;
            record.tempMax = tempMax;
            record.logIntercept = logIntercept;
            record.logSlope = logSlope;
            record.dlOffset = offsetDl;
            record.intTimeOffset = offsetIt;
            record.streamOffset = streamOffset;
            record.opticsTrans = transmission;
            record.streamP2 = streamP2;
            float intTime = 0;
            if (!GetTableIntegration(table, intTime))
                return false;
            record.intTime = intTime;
        }
        record.valid = record.calType > 1;
    }
    return true;
}

void COsmiraController::UpdateHyperCal() {
    GetHyperCalFromCamera();
    ReduceObjectsChanged(true);
}

void COsmiraController::staticNotifyCallback(void* handle, char const* path, resSValue const* value,
                                             void* user) {
    std::shared_ptr<SGate> gate;
    {
        std::lock_guard<std::mutex> hold(g_gatesLock);
        auto found = Gates().find(user);
        if (found != Gates().end())
            gate = std::static_pointer_cast<SGate>(found->second.lock());
    }
    if (!gate)
        return;
    std::lock_guard<std::recursive_mutex> hold(gate->lock);
    if (COsmiraController* controller = gate->owner)
        Notified(controller->m_api, *controller, static_cast<resSResTree*>(handle), path, value);
}

void COsmiraController::NotifyCallback(char const* path, resSValue const* value) {
    Notified(m_api, *this, mTree, path, value);
}

void COsmiraController::LoadConfig(tyx::IConfigStore& store) {
    store.cdin(tyx::CString(kConfigGroup));
    mIRIGEnable = store.GetBool(kConfigIrigKey, mIRIGEnable);
    store.cdout();
}

void COsmiraController::SaveConfig(tyx::IConfigStore& store) {
    store.cdin(tyx::CString(kConfigGroup));
    store.SetBool(kConfigIrigKey, mIRIGEnable);
    store.cdout();
}

bool COsmiraController::GetIRIGEnable(bool& enable) {
    enable = mIRIGEnable;
    return true;
}

bool COsmiraController::SetIRIGEnable(bool enable) {
    mIRIGEnable = enable;
    ReduceObjectsChanged(false);
    return true;
}

} // namespace tyx::cam
