#pragma once
// Test doubles of the Kdw camera UI's tests:
// - CKdwUiCamera, the SDK's recording mock (CKDWSDKMock) with the identity, NUC names, active
//   preset and recorder flag scripted, and its calls listed by name or with their arguments; an
//   operation named in failures answers 1 and writes nothing, and the gate holds every call of
//   one operation until it is opened;
// - CKdwUiController, a Kdw controller with scripted answers: its SDK handle, connection state,
//   device and capability record, and a log of the extension operations called on it;
// - CKdwUiDevice, a device whose property tree holds the emulator's test values.
// Their bodies are compiled once, in KdwUiDoubles.cpp, as are those of the other Kdw*Doubles.h.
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
    void Arm(std::string operation);
    void Open();
    // True once a call of the armed operation waits at the gate.
    bool WaitEntered(std::chrono::milliseconds timeout);
    void Pass(const std::string& operation);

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
std::uint32_t TextOnSuccess(std::uint32_t result, const std::string& text, char* buffer, int size);

class CKdwUiCamera : public CKDWSDKMock {
public:
    ~CKdwUiCamera() override;
    std::string model = "Model 3-000-0", serial = "SN-0042";
    unsigned char type = 3, subtype = 0, readout = 1, detector = 2;
    unsigned char activePreset = 0;
    bool ssd = false;
    std::string nucNames[4];
    // Presets whose NUC name cannot be read.
    std::set<int> failingNucPresets;
    std::set<std::string> failures;
    CCallGate gate;

    CKdwUiCamera();

    // Registers the camera with the SDK and answers its handle; the registry keeps the camera.
    static void* Register(CKdwUiCamera*& camera);

    // The operations recorded, by name, oldest first.
    std::vector<std::string> Operations() const;

    // How many calls of one operation were made.
    int Count(const std::string& operation) const;

    // The calls of one operation, each as its arguments joined by commas.
    std::vector<std::string> Arguments(const std::string& operation) const;
    std::uint32_t GetCameraModel(char* buffer, int size) override;
    std::uint32_t GetCameraSN(char* buffer, int size) override;
    std::uint32_t GetNUCName(unsigned char preset, char* buffer, int length) override;
    std::uint32_t GetCameraType(unsigned char* out) override;
    std::uint32_t GetCameraSubtype(unsigned char* out) override;
    std::uint32_t GetReadout(unsigned char* out) override;
    std::uint32_t GetDetectorType(unsigned char* out) override;
    std::uint32_t GetActivePreset(unsigned char* out) override;
    std::uint32_t GetSsdPresent(bool* out) override;

protected:
    template <class T> static std::uint32_t Put(std::uint32_t result, T* out, T value) {
        return PutOnSuccess(result, out, value);
    }
    static std::uint32_t Text(std::uint32_t result, const std::string& text, char* buffer, int size);
};

class CKdwUiDevice : public CDeviceBase {
public:
    explicit CKdwUiDevice(const char* interface);
    ~CKdwUiDevice() override;

    // The stored values by path, and the paths written, in order.
    std::map<std::string, CVariant> values;
    std::vector<std::string> writes;

private:
    void Value(const char* path, CVariant::EType type, CVariant initial);
};

// The extension operations the controller double only logs, answering the return type's default:
// (return type, name, parameters).
#define TYX_KDW_UI_TEST_OPERATIONS(V)                                                                        \
    V(bool, IsZandor, ())                                                                                    \
    V(bool, IsLowCost, ())                                                                                   \
    V(void, SetReduceNoise, (bool))                                                                          \
    V(bool, GetReduceNoise, ())                                                                              \
    V(bool, LoadFactoryDefaults, ())                                                                         \
    V(bool, LoadHardDefaults, ())                                                                            \
    V(bool, LoadState, (const char*))                                                                        \
    V(bool, canDownloadSsdMovie, ())                                                                         \
    V(bool, DownloadSsdMovie, (CString, DownloadProgress, unsigned, unsigned))                               \
    V(bool, FindSsdFrameLimitsForTime, (CDateTime, CDateTime, unsigned&, unsigned&))

class CKdwUiController : public IKDWController {
public:
    // destroyed, when given, is set when the controller goes.
    explicit CKdwUiController(std::atomic<bool>* destroyed = nullptr);
    ~CKdwUiController() override;

    bool Connect(TSharedPtr<IDevice>, SCameraInfo) override;
    void Disconnect() override;
    bool GetFrameSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetPixelType(SGuid& type) override;
    bool GetImageSize(std::uint16_t& width, std::uint16_t& height) override;
    bool GetDataType(EDataType& type) override;
    bool GetDataBits(std::uint8_t& bits) override;
    bool GetBandpass(double& low, double& high) override;
    CString uniqueIdentity() override;
    bool connected() override;

    void* sdk() override;
    TSharedPtr<IDevice> device() override;
#define TYX_KDW_UI_TEST_OPERATION(ret, name, params) ret name params override;
    TYX_KDW_UI_TEST_OPERATIONS(TYX_KDW_UI_TEST_OPERATION)
#undef TYX_KDW_UI_TEST_OPERATION
    const CameraCapabilities& capabilities() const override;

    // Raises the controller's value-changed notification on the calling thread.
    void Raise(const char* name);
    // How many subscribers the notification has.
    std::size_t subscribers() const;
    std::vector<std::string> calls() const;

    void* handle = nullptr;
    std::atomic<bool> isConnected{true};
    TSharedPtr<IDevice> connectedDevice;
    CameraCapabilities record;

private:
    void Log(const char* name);

    std::atomic<bool>* m_destroyed;
    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

} // namespace tyx::cam::test
