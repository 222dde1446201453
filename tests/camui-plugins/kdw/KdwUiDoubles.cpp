// The bodies of the recording mock camera, the device and the controller double of KdwUiDoubles.h, compiled
// once for the test programs.
#include "KdwUiDoubles.h"

namespace tyx::cam::test {

// The camera's answers start in the hook set by the constructor, which passes each call through
// the gate and then decides whether it fails; the getters call the mock first and write their
// scripted value only when that result is 0. The gate lets a test hold a call on one thread while
// another waits for it to arrive and then opens it. The controller answers with fixed values or
// public fields and logs the extension calls made on it, while the device serves its properties
// from a map and records the writes.
#define TYX_KDW_UI_TEST_OPERATION(ret, name, params)                                                         \
    ret CKdwUiController::name params {                                                                      \
        Log(#name);                                                                                          \
        return ret();                                                                                        \
    }
// Both the declarations and these bodies come from the one list in the header, so an entry added
// there gets both. The returned ret() is false for a bool operation and is also valid where ret is
// void.
TYX_KDW_UI_TEST_OPERATIONS(TYX_KDW_UI_TEST_OPERATION)
#undef TYX_KDW_UI_TEST_OPERATION

std::uint32_t TextOnSuccess(std::uint32_t result, const std::string& text, char* buffer, int size) {
    // One byte is kept for the terminating zero: "SN-0042" into a buffer of 4 gives "SN-" and the
    // zero. A size of 0 or less writes nothing, yet the result still goes back unchanged.
    if (result == 0 && size > 0) {
        const std::size_t length = std::min(text.size(), std::size_t(size - 1));
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
    }
    return result;
}

CKdwUiCamera::~CKdwUiCamera() = default;

void CCallGate::Arm(std::string operation) {
    std::lock_guard lock(m_lock);
    m_operation = std::move(operation);
    m_open = false;
}

// The flag changes under the lock, so a call in Pass cannot miss it between its check and its
// wait. The gate then stays open for later calls until Arm closes it again.
void CCallGate::Open() {
    {
        std::lock_guard lock(m_lock);
        m_open = true;
    }
    m_changed.notify_all();
}

bool CCallGate::WaitEntered(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [this] { return m_entered > 0; });
}

// Returns at once for an operation that is not armed. An armed one is counted before it waits,
// which is what WaitEntered looks for; both sides share one condition variable, hence notify_all.
// The wait releases the lock, so Open can get in.
void CCallGate::Pass(const std::string& operation) {
    std::unique_lock lock(m_lock);
    if (m_operation.empty() || operation != m_operation)
        return;
    ++m_entered;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_open; });
}

CKdwUiCamera::CKdwUiCamera() {
    SetHook([this](const ::kdw::test::SMockCall& call) -> std::uint32_t {
        gate.Pass(call.operation);
        // Looked up after the gate, so a name put in failures while the call is held still makes
        // that call answer 1 once the gate opens.
        return failures.count(call.operation) ? 1u : 0u;
    });
}

void* CKdwUiCamera::Register(CKdwUiCamera*& camera) {
    camera = new CKdwUiCamera;
    return sdks().Add(camera);
}

std::vector<std::string> CKdwUiCamera::Operations() const {
    std::vector<std::string> names;
    for (const ::kdw::test::SMockCall& call : Calls())
        names.push_back(call.operation);
    return names;
}

int CKdwUiCamera::Count(const std::string& operation) const {
    return int(Arguments(operation).size());
}

// A call without arguments still adds an empty string, which Count relies on as it takes the size
// of this list.
std::vector<std::string> CKdwUiCamera::Arguments(const std::string& operation) const {
    std::vector<std::string> found;
    for (const ::kdw::test::SMockCall& call : Calls()) {
        if (call.operation != operation)
            continue;
        std::string joined;
        for (const std::string& argument : call.arguments)
            joined.append(joined.empty() ? "" : ",").append(argument);
        found.push_back(joined);
    }
    return found;
}

std::uint32_t CKdwUiCamera::GetCameraModel(char* buffer, int size) {
    return Text(CKDWSDKMock::GetCameraModel(buffer, size), model, buffer, size);
}

std::uint32_t CKdwUiCamera::GetCameraSN(char* buffer, int size) {
    return Text(CKDWSDKMock::GetCameraSN(buffer, size), serial, buffer, size);
}

std::uint32_t CKdwUiCamera::GetNUCName(unsigned char preset, char* buffer, int length) {
    const std::uint32_t result = CKDWSDKMock::GetNUCName(preset, buffer, length);
    // Checked after the mock's call, so the failed read is among the recorded calls too. This
    // fails single presets, where an entry in failures would fail them all.
    if (failingNucPresets.count(preset))
        return 1;
    // Presets from 4 up answer an empty name instead of reading past the four entries of nucNames.
    return Text(result, preset < 4 ? nucNames[preset] : "", buffer, length);
}

std::uint32_t CKdwUiCamera::GetCameraType(unsigned char* out) {
    return Put(CKDWSDKMock::GetCameraType(out), out, type);
}

std::uint32_t CKdwUiCamera::GetCameraSubtype(unsigned char* out) {
    return Put(CKDWSDKMock::GetCameraSubtype(out), out, subtype);
}

std::uint32_t CKdwUiCamera::GetReadout(unsigned char* out) {
    return Put(CKDWSDKMock::GetReadout(out), out, readout);
}

std::uint32_t CKdwUiCamera::GetDetectorType(unsigned char* out) {
    return Put(CKDWSDKMock::GetDetectorType(out), out, detector);
}

std::uint32_t CKdwUiCamera::GetActivePreset(unsigned char* out) {
    return Put(CKDWSDKMock::GetActivePreset(out), out, activePreset);
}

std::uint32_t CKdwUiCamera::GetSsdPresent(bool* out) {
    return Put(CKDWSDKMock::GetSsdPresent(out), out, ssd);
}

std::uint32_t CKdwUiCamera::Text(std::uint32_t result, const std::string& text, char* buffer, int size) {
    return TextOnSuccess(result, text, buffer, size);
}

CKdwUiDevice::CKdwUiDevice(const char* interface) {
    interfaceName = interface;
    secondInterfaceName = interface;
    Value("/RecordStart", CVariant::typeBool, CVariant(false));
    Value("/SSDTransfer", CVariant::typeBool, CVariant(false));
    Value("/Pattern", CVariant::typeInt32, CVariant(0));
    Value("/BlackbodyTemp1", CVariant::typeFlt32, CVariant(0.0f));
    Value("/BlackbodyTemp2", CVariant::typeFlt32, CVariant(0.0f));
    Value("/ChamberProfile", CVariant::typeString, CVariant(""));
}

CKdwUiDevice::~CKdwUiDevice() {
    // Closing here happens while values and writes, which the property accessors use, still exist.
    Close();
}

void CKdwUiDevice::Value(const char* path, CVariant::EType type, CVariant initial) {
    // The initial value goes straight into the map, so writes lists only what was set through the
    // property tree.
    values[path] = std::move(initial);
    // The accessors get the path as an argument and look it up in values, so a test that changes
    // values directly changes what the property reads next. They hold this, so the properties must
    // not be used after the device is gone.
    properties.add(path, CProperties::kindValue, CProperties::accessRead | CProperties::accessWrite, type,
                   CProperties::FGetter::FromLamda([this](CString at, CVariant& value) {
                       value = values[at.c_str()];
                       return true;
                   }),
                   CProperties::FSetter::FromLamda([this](CString at, CVariant value) {
                       writes.push_back(at.c_str());
                       values[at.c_str()] = std::move(value);
                       return true;
                   }));
}

CKdwUiController::CKdwUiController(std::atomic<bool>* destroyed) : m_destroyed(destroyed) {}

CKdwUiController::~CKdwUiController() {
    // The flag belongs to the caller and must outlive the controller.
    if (m_destroyed)
        m_destroyed->store(true);
}

// Accepts any device and keeps nothing of it; what connected() and device() answer comes from
// isConnected and connectedDevice, which the test sets.
bool CKdwUiController::Connect(TSharedPtr<IDevice>, SCameraInfo) {
    return true;
}

void CKdwUiController::Disconnect() {}

bool CKdwUiController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    return GetImageSize(width, height);
}

bool CKdwUiController::GetPixelType(SGuid& type) {
    type = pixelUInt16;
    return true;
}

bool CKdwUiController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    width = 640;
    height = 512;
    return true;
}

bool CKdwUiController::GetDataType(EDataType& type) {
    type = UInt16;
    return true;
}

bool CKdwUiController::GetDataBits(std::uint8_t& bits) {
    bits = 14;
    return true;
}

bool CKdwUiController::GetBandpass(double& low, double& high) {
    low = 3.0;
    high = 5.0;
    return true;
}

CString CKdwUiController::uniqueIdentity() {
    return "KdwUiTest";
}

bool CKdwUiController::connected() {
    return isConnected;
}

void* CKdwUiController::sdk() {
    // Logged like the extension operations, so fetching the handle also shows up in calls(), in
    // order with them.
    Log("sdk");
    return handle;
}

TSharedPtr<IDevice> CKdwUiController::device() {
    Log("device");
    return connectedDevice;
}

const CameraCapabilities& CKdwUiController::capabilities() const {
    return record;
}

void CKdwUiController::Raise(const char* name) {
    FireValueChanged(name);
}

std::size_t CKdwUiController::subscribers() const {
    return ValueChanged.size();
}

std::vector<std::string> CKdwUiController::calls() const {
    std::lock_guard lock(m_lock);
    return m_calls;
}

void CKdwUiController::Log(const char* name) {
    std::lock_guard lock(m_lock);
    m_calls.push_back(name);
}

} // namespace tyx::cam::test
