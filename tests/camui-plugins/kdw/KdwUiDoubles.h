#pragma once
// Test doubles of the Kdw camera UI's tests:
// - CKdwUiCamera, the SDK's recording mock (CKDWSDKMock) with the identity, NUC names, active
//   preset and recorder flag scripted, and its calls listed by name or with their arguments; an
//   operation named in failures answers 1 and writes nothing, and the gate holds every call of
//   one operation until it is opened;
// - CKdwUiController, a Kdw controller with scripted answers: its SDK handle, connection state,
//   device and capability record, and a log of the extension operations called on it;
// - CKdwUiDevice, a device whose property tree holds the emulator's test values.
#include "KDWSDKMock.h"

#include "kdw/SDKArray.h"
#include "tyx/Pixel.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tyx::cam::test {

// Holds the calls of one operation until opened.
class CCallGate {
public:
    void Arm(std::string operation) {
        std::lock_guard lock(m_lock);
        m_operation = std::move(operation);
        m_open = false;
    }
    void Open() {
        {
            std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // True once a call of the armed operation waits at the gate.
    bool WaitEntered(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [this] { return m_entered > 0; });
    }
    void Pass(const std::string& operation) {
        std::unique_lock lock(m_lock);
        if (m_operation.empty() || operation != m_operation)
            return;
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_operation;
    bool m_open = true;
    int m_entered = 0;
};

// A scripted answer of a mock operation: value (or text, cut to the buffer with its terminator)
// goes out only when the operation answers 0.
template <class T> std::uint32_t PutOnSuccess(std::uint32_t result, T* out, T value) {
    if (result == 0)
        *out = value;
    return result;
}
inline std::uint32_t TextOnSuccess(std::uint32_t result, const std::string& text, char* buffer, int size) {
    if (result == 0 && size > 0) {
        const std::size_t length = std::min(text.size(), std::size_t(size - 1));
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
    }
    return result;
}

class CKdwUiCamera : public CKDWSDKMock {
public:
    std::string model = "Model 3-000-0", serial = "SN-0042";
    unsigned char type = 3, subtype = 0, readout = 1, detector = 2;
    unsigned char activePreset = 0;
    bool ssd = false;
    std::string nucNames[4];
    // Presets whose NUC name cannot be read.
    std::set<int> failingNucPresets;
    std::set<std::string> failures;
    CCallGate gate;

    CKdwUiCamera() {
        SetHook([this](const kdw::test::SMockCall& call) -> std::uint32_t {
            gate.Pass(call.operation);
            return failures.count(call.operation) ? 1u : 0u;
        });
    }

    // Registers the camera with the SDK and answers its handle; the registry keeps the camera.
    static void* Register(CKdwUiCamera*& camera) {
        camera = new CKdwUiCamera;
        return sdks().Add(camera);
    }

    // The operations recorded, by name, oldest first.
    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const kdw::test::SMockCall& call : Calls())
            names.push_back(call.operation);
        return names;
    }

    // How many calls of one operation were made.
    int Count(const std::string& operation) const { return int(Arguments(operation).size()); }

    // The calls of one operation, each as its arguments joined by commas.
    std::vector<std::string> Arguments(const std::string& operation) const {
        std::vector<std::string> found;
        for (const kdw::test::SMockCall& call : Calls()) {
            if (call.operation != operation)
                continue;
            std::string joined;
            for (const std::string& argument : call.arguments)
                joined.append(joined.empty() ? "" : ",").append(argument);
            found.push_back(joined);
        }
        return found;
    }
    std::uint32_t GetCameraModel(char* buffer, int size) override {
        return Text(CKDWSDKMock::GetCameraModel(buffer, size), model, buffer, size);
    }
    std::uint32_t GetCameraSN(char* buffer, int size) override {
        return Text(CKDWSDKMock::GetCameraSN(buffer, size), serial, buffer, size);
    }
    std::uint32_t GetNUCName(unsigned char preset, char* buffer, int length) override {
        const std::uint32_t result = CKDWSDKMock::GetNUCName(preset, buffer, length);
        if (failingNucPresets.count(preset))
            return 1;
        return Text(result, preset < 4 ? nucNames[preset] : "", buffer, length);
    }
    std::uint32_t GetCameraType(unsigned char* out) override {
        return Put(CKDWSDKMock::GetCameraType(out), out, type);
    }
    std::uint32_t GetCameraSubtype(unsigned char* out) override {
        return Put(CKDWSDKMock::GetCameraSubtype(out), out, subtype);
    }
    std::uint32_t GetReadout(unsigned char* out) override {
        return Put(CKDWSDKMock::GetReadout(out), out, readout);
    }
    std::uint32_t GetDetectorType(unsigned char* out) override {
        return Put(CKDWSDKMock::GetDetectorType(out), out, detector);
    }
    std::uint32_t GetActivePreset(unsigned char* out) override {
        return Put(CKDWSDKMock::GetActivePreset(out), out, activePreset);
    }
    std::uint32_t GetSsdPresent(bool* out) override { return Put(CKDWSDKMock::GetSsdPresent(out), out, ssd); }

protected:
    template <class T> static std::uint32_t Put(std::uint32_t result, T* out, T value) {
        return PutOnSuccess(result, out, value);
    }
    static std::uint32_t Text(std::uint32_t result, const std::string& text, char* buffer, int size) {
        return TextOnSuccess(result, text, buffer, size);
    }
};

class CKdwUiDevice : public CDeviceBase {
public:
    explicit CKdwUiDevice(const char* interface) {
        interfaceName = interface;
        secondInterfaceName = interface;
        Value("/RecordStart", CVariant::typeBool, CVariant(false));
        Value("/SSDTransfer", CVariant::typeBool, CVariant(false));
        Value("/Pattern", CVariant::typeInt32, CVariant(0));
        Value("/BlackbodyTemp1", CVariant::typeFlt32, CVariant(0.0f));
        Value("/BlackbodyTemp2", CVariant::typeFlt32, CVariant(0.0f));
        Value("/ChamberProfile", CVariant::typeString, CVariant(""));
    }
    ~CKdwUiDevice() override { Close(); }

    // The stored values by path, and the paths written, in order.
    std::map<std::string, CVariant> values;
    std::vector<std::string> writes;

private:
    void Value(const char* path, CVariant::EType type, CVariant initial) {
        values[path] = std::move(initial);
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
};

class CKdwUiController : public IKDWController {
public:
    // destroyed, when given, is set when the controller goes.
    explicit CKdwUiController(std::atomic<bool>* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CKdwUiController() override {
        if (m_destroyed)
            m_destroyed->store(true);
    }

    bool Connect(TSharedPtr<IDevice>, SCameraInfo) override { return true; }
    void Disconnect() override {}
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override {
        return GetImageSize(width, height);
    }
    bool GetPixelType(SGuid& type) override {
        type = pixelUInt16;
        return true;
    }
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override {
        width = 640;
        height = 512;
        return true;
    }
    bool GetDataType(EDataType& type) override {
        type = UInt16;
        return true;
    }
    bool GetDataBits(std::uint8_t& bits) override {
        bits = 14;
        return true;
    }
    bool GetBandpass(double& low, double& high) override {
        low = 3.0;
        high = 5.0;
        return true;
    }
    CString uniqueIdentity() override { return "KdwUiTest"; }
    bool connected() override { return isConnected; }

    void* sdk() override {
        Log("sdk");
        return handle;
    }
    TSharedPtr<IDevice> device() override {
        Log("device");
        return connectedDevice;
    }
#define TYX_KDW_UI_TEST_OPERATION(slot, ret, name, params)                                                   \
    ret name params override {                                                                               \
        Log(#name);                                                                                          \
        return ret();                                                                                        \
    }
    TYX_KDW_UI_TEST_OPERATION(2, bool, IsZandor, ())
    TYX_KDW_UI_TEST_OPERATION(3, bool, IsLowCost, ())
    TYX_KDW_UI_TEST_OPERATION(4, void, SetReduceNoise, (bool))
    TYX_KDW_UI_TEST_OPERATION(5, bool, GetReduceNoise, ())
    TYX_KDW_UI_TEST_OPERATION(6, bool, LoadFactoryDefaults, ())
    TYX_KDW_UI_TEST_OPERATION(7, bool, LoadHardDefaults, ())
    TYX_KDW_UI_TEST_OPERATION(8, bool, LoadState, (const char*))
    TYX_KDW_UI_TEST_OPERATION(9, bool, canDownloadSsdMovie, ())
    TYX_KDW_UI_TEST_OPERATION(10, bool, DownloadSsdMovie, (CString, DownloadProgress, unsigned, unsigned))
    TYX_KDW_UI_TEST_OPERATION(11, bool, FindSsdFrameLimitsForTime,
                              (CDateTime, CDateTime, unsigned&, unsigned&))
#undef TYX_KDW_UI_TEST_OPERATION
    const CameraCapabilities& capabilities() const override {
        return record;
    }

    // Raises the controller's value-changed notification on the calling thread.
    void Raise(const char* name) {
        FireValueChanged(name);
    }
    // How many subscribers the notification has.
    std::size_t subscribers() const {
        return ValueChanged.size();
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

    void* handle = nullptr;
    std::atomic<bool> isConnected{true};
    TSharedPtr<IDevice> connectedDevice;
    CameraCapabilities record;

private:
    void Log(const char* name) {
        std::lock_guard lock(m_lock);
        m_calls.push_back(name);
    }

    std::atomic<bool>* m_destroyed;
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

} // namespace tyx::cam::test
