#pragma once
// tyx::cam::IDevice, one opened connection to a camera through one transport, and what goes with
// it: the video format record, the CameraLink tap geometries, the helper base CDeviceBase that
// keeps a device's channel and acquisition state, and three further device interfaces that the
// library declares for outside use.
//
// The base class answers "not supported" to every optional operation, so a device implements only
// what its transport offers. Derived classes that override one GetFrameSize overload bring the
// other back with `using IDevice::GetFrameSize;`.
#include "tyx/Array.h"
#include "tyx/Pixel.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/DeviceInfo.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/Properties.h"
#include "tyx/cam/ResTreeFwd.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace tyx::cam {

// The CameraLink tap geometries of the CameraLink and GenICam standard, as one table of
// enumerator names; the text of each is its name.
// clang-format off
#define TYX_CAM_TAP_GEOMETRIES(X) \
    X(tap1X_1Y) X(tap1X2_1Y) X(tap1X2_1Y2) X(tap2X_1Y) X(tap2X_1Y2)                     /*  0- 4 */ \
    X(tap2XE_1Y2) X(tap2XM_1Y) X(tap2XM_1Y2) X(tap1X_1Y2) X(tap1X_2YE)                  /*  5- 9 */ \
    X(tap1X3_1Y) X(tap3X_1Y) X(tap1X) X(tap1X2) X(tap2X)                                /* 10-14 */ \
    X(tap2XE) X(tap2XM) X(tap1X3) X(tap3X) X(tap1X4_1Y)                                 /* 15-19 */ \
    X(tap4X_1Y) X(tap2X2_1Y) X(tap2X2M_1Y) X(tap1X2_2YE) X(tap2X_2YE)                   /* 20-24 */ \
    X(tap2XE_2YE) X(tap2XM_2YE) X(tap1X4) X(tap4X) X(tap2X2)                            /* 25-29 */ \
    X(tap2X2E) X(tap2X2M) X(tap1X8_1Y) X(tap8X_1Y) X(tap4X2_1Y)                         /* 30-34 */ \
    X(tap2X2E_2YE) X(tap1X8) X(tap8X) X(tap4X2) X(tap4X2E)                              /* 35-39 */ \
    X(tap4X2E_1Y) X(tap1X10_1Y) X(tap10X_1Y) X(tap1X10) X(tap10X)                       /* 40-44 */
// clang-format on

#define TYX_CAM_TAP_ENUMERATOR(name) name,
enum ETapGeometry : std::int32_t { TYX_CAM_TAP_GEOMETRIES(TYX_CAM_TAP_ENUMERATOR) tapGeometryCount };
#undef TYX_CAM_TAP_ENUMERATOR

// The text of a geometry; any value outside the list gives "unknown(<value>)".
TYXCAM_EXPORT tyx::CString TapGeometryToString(ETapGeometry geometry);

class TYXCAM_EXPORT IDevice {
public:
    // Called on the device's acquisition thread for every packet; data is valid only during the
    // call. A packet may hold several frames (the controller says how many).
    using FrameCallback = void (*)(void* context, void* data, std::uint32_t bytes);

    // One video format the device offers.
    struct SFormat {
        tyx::SGuid pixelType;
        std::uint16_t width = 0;
        std::uint16_t height = 0;

        SFormat() : pixelType(tyx::CGUID::empty()) {}
        SFormat(std::uint16_t w, std::uint16_t h, const tyx::SGuid& type)
            : pixelType(type), width(w), height(h) {}
    };

    // Channel bits of Open. Other bits are the transport's own; devices that do not use them
    // ignore them.
    static constexpr std::uint32_t kCommChannel = 1;
    static constexpr std::uint32_t kVideoChannel = 2;

    virtual ~IDevice();

    // Opens the channels of the device that info describes; a device that serves both channels is
    // opened once with each bit.
    virtual bool Open(const SDeviceInfo& info, std::uint32_t channels) = 0;
    virtual bool videoOpen() = 0;
    virtual bool commOpen() = 0;
    // Closes both channels and releases what Open obtained.
    virtual void Close() = 0;

    // The control handle of the outside communication layer; -1 when there is none.
    virtual std::int32_t GetCommID() { return -1; }
    // The camera's resource-tree connection, opened on first use and owned by the device.
    virtual resSResTree* GetResTree() { return nullptr; }
    // The camera's GenICam feature map; with always false, a device whose control method is not
    // GenICam answers an empty pointer.
    virtual tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool always) { return {}; }
    virtual bool EnumFormats(tyx::TArray<SFormat>& formats) {
        formats.clear();
        return false;
    }
    virtual bool SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                              ETapGeometry tap) {
        return false;
    }
    virtual bool GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                              ETapGeometry& tap) {
        width = 0;
        height = 0;
        pixelType = tyx::pixelError;
        tap = tap1X_1Y;
        return false;
    }
    // Bytes of one frame: width × height × bytes per pixel of the four-argument form.
    virtual bool GetFrameSize(std::uint32_t& bytes);
    virtual void GetContinuousCallback(FrameCallback& callback, void*& context) {
        callback = nullptr;
        context = nullptr;
    }
    virtual bool continuousRunning() { return false; }
    virtual bool continuousPaused() { return false; }
    virtual bool StartContinuous(FrameCallback callback, void* context) { return false; }
    // Stops acquisition and joins its thread.
    virtual bool StopContinuous() { return false; }
    // Stops delivering packets without closing the stream.
    virtual bool PauseContinuous() { return false; }
    virtual bool ResumeContinuous() { return false; }
    // True while a running stream stands paused because the link to the camera is lost: the
    // device keeps the paused callback, mends the link by itself and clears this once frames can
    // flow again; StopContinuous ends the attempts. Any thread may ask; the answer never waits on
    // the network. Devices that cannot lose their link answer false.
    virtual bool linkLost() { return false; }

    // Registry name of the interface the device belongs to.
    tyx::CString interfaceName;
    // The link type of a frame-grabber device ("CameraLink", "CoaXPress"); equal to interfaceName
    // for other transports.
    tyx::CString secondInterfaceName;
    // The device's own settings.
    CProperties properties;
};

// A helper base for devices: it keeps which channels are open and runs the acquisition thread, so
// that Open may be called once per channel, Close may be called any number of times and
// StopContinuous always joins the thread. A derived device supplies the channel hooks and the
// acquisition hooks. Its destructor must call Close(): the hooks are virtual and no longer reach
// the derived part once the base destructor runs.
class TYXCAM_EXPORT CDeviceBase : public IDevice {
public:
    CDeviceBase();
    // Stops a still-running acquisition thread as a last resort; derived devices close first.
    ~CDeviceBase() override;

    // Opens each requested channel (kCommChannel, kVideoChannel) that is not open yet, through
    // OpenComm and OpenVideo; other bits are passed to the hooks and otherwise ignored. True when
    // every requested channel is open afterwards.
    bool Open(const SDeviceInfo& info, std::uint32_t channels) override;
    bool videoOpen() override { return m_videoOpen; }
    bool commOpen() override { return m_commOpen; }
    // Stops acquisition, then closes the video and the comm channel that are open. Safe to call
    // again, and when nothing was opened.
    void Close() override;

    void GetContinuousCallback(FrameCallback& callback, void*& context) override;
    bool continuousRunning() override { return m_running.load(std::memory_order_acquire); }
    bool continuousPaused() override { return m_paused.load(std::memory_order_acquire); }
    // Needs an open video channel, a callback, no acquisition already running and a successful
    // BeginAcquisition; then runs AcquisitionLoop on a thread of its own.
    bool StartContinuous(FrameCallback callback, void* context) override;
    // Asks the loop to stop, calls InterruptAcquisition, joins the thread, then EndAcquisition.
    // True also when nothing was running.
    bool StopContinuous() override;
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

protected:
    // Channel hooks; the defaults open nothing.
    virtual bool OpenComm(const SDeviceInfo& info, std::uint32_t channels) { return false; }
    virtual bool OpenVideo(const SDeviceInfo& info, std::uint32_t channels) { return false; }
    virtual void CloseComm() {}
    virtual void CloseVideo() {}

    // Acquisition hooks. BeginAcquisition prepares the stream on the caller's thread (the default
    // has no stream and answers false). AcquisitionLoop runs on the acquisition thread until
    // stopRequested() and hands each packet to Deliver. InterruptAcquisition wakes a loop blocked in
    // the transport; EndAcquisition releases the stream after the thread has ended.
    virtual bool BeginAcquisition() { return false; }
    virtual void AcquisitionLoop() {}
    virtual void InterruptAcquisition() {}
    virtual void EndAcquisition() {}

    bool stopRequested() const { return m_stop.load(std::memory_order_acquire); }
    // Calls the frame callback with a packet, unless acquisition is paused.
    void Deliver(void* data, std::uint32_t bytes);

private:
    void JoinAcquisition();

    bool m_commOpen = false;
    bool m_videoOpen = false;
    // Set before the thread starts and cleared after it has been joined, so the thread reads
    // them without a lock.
    FrameCallback m_callback = nullptr;
    void* m_context = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A device of the Pleora transport; declared for outside callers, implemented by none here.
class TYXCAM_EXPORT IPleoraDevice {
public:
    virtual ~IPleoraDevice();
    // The transport's own device object.
    virtual void* nativeDevice() = 0;
};

// A device that offers a raw serial line; declared for outside callers, implemented by none here.
class TYXCAM_EXPORT ISerial {
public:
    virtual ~ISerial();
    // Bytes read or written, -1 on failure.
    virtual std::int32_t SerialRead(void* buffer, std::uint32_t length, std::uint32_t timeoutMs) = 0;
    virtual std::int32_t SerialWrite(const void* buffer, std::uint32_t length) = 0;
    virtual bool SerialFlush() = 0;
};

// The camera library's own declaration of a resource-tree interface. It lives in tyx::cam, apart
// from the resource-tree library's classes, so both can meet in one source file.
class TYXCAM_EXPORT IResTree {
public:
    // One value of the tree. Exactly the field of its kind is meaningful.
    struct SValue {
        enum EKind : std::uint32_t {
            kindNone = 0,
            kindBool = 1,
            kindInt = 2,
            kindDouble = 3,
            kindString = 4,
            kindWString = 7,
        };

        std::uint32_t kind = kindNone;
        bool boolValue = false;
        std::int32_t intValue = 0;
        double doubleValue = 0.0;
        tyx::CString stringValue;
        tyx::CStringW wstringValue;
        tyx::TArray<std::uint8_t> bytes;

        SValue() = default;
        explicit SValue(bool value) : kind(kindBool), boolValue(value) {}
        explicit SValue(std::int32_t value) : kind(kindInt), intValue(value) {}
        explicit SValue(double value) : kind(kindDouble), doubleValue(value) {}
        explicit SValue(const tyx::CString& value) : kind(kindString), stringValue(value) {}
        explicit SValue(const tyx::CStringW& value) : kind(kindWString), wstringValue(value) {}

        // The field of kind T; std::logic_error "Incorrect type" when the value has another kind.
        template <class T> T& get() {
            if constexpr (std::is_same_v<T, bool>)
                return checked(kindBool, boolValue);
            else if constexpr (std::is_same_v<T, int>)
                return checked(kindInt, intValue);
            else if constexpr (std::is_same_v<T, double>)
                return checked(kindDouble, doubleValue);
            else if constexpr (std::is_same_v<T, tyx::CString>)
                return checked(kindString, stringValue);
            else if constexpr (std::is_same_v<T, tyx::CStringW>)
                return checked(kindWString, wstringValue);
            else
                static_assert(sizeof(T) == 0, "SValue holds bool, int, double, CString or CStringW");
        }

    private:
        template <class F> F& checked(std::uint32_t wanted, F& field) {
            if (kind != wanted)
                throw std::logic_error("Incorrect type");
            return field;
        }
    };

    virtual ~IResTree();

    virtual bool Connect(const tyx::CString& address) = 0;
    virtual void Disconnect() = 0;
    virtual bool connected() = 0;
    virtual bool Exists(const tyx::CString& name) = 0;
    virtual bool SetValue(const tyx::CString& name, const SValue& value, bool notify) = 0;
    virtual SValue GetValue(const tyx::CString& name) = 0;
    virtual std::uint32_t GetKind(const tyx::CString& name) = 0;
    virtual SValue GetMin(const tyx::CString& name) = 0;
    virtual SValue GetMax(const tyx::CString& name) = 0;
    virtual SValue GetDefault(const tyx::CString& name) = 0;
    virtual tyx::CString GetAttribute(const tyx::CString& name, const tyx::CString& attribute) = 0;
    virtual bool SetAttribute(const tyx::CString& name, const tyx::CString& attribute,
                              const tyx::CString& value) = 0;
    virtual bool GetChildren(const tyx::CString& name, tyx::TArray<tyx::CString>& children) = 0;
    virtual bool Subscribe(const tyx::CString& name) = 0;
    virtual bool Unsubscribe(const tyx::CString& name) = 0;
    virtual bool ReadFile(const tyx::CString& path, tyx::TArray<std::uint8_t>& data) = 0;
    virtual bool WriteFile(const tyx::CString& path, const tyx::TArray<std::uint8_t>& data) = 0;
    virtual bool DeleteFile(const tyx::CString& path) = 0;
    virtual bool ListFiles(const tyx::CString& path, tyx::TArray<tyx::CString>& names) = 0;
    virtual bool Lock() = 0;
    virtual void Unlock() = 0;

    // Typed reads through GetValue, raising "Incorrect type" for a value of another kind, and
    // typed writes through SetValue (notify is passed on).
    tyx::CString GetString(const tyx::CString& name);
    std::int32_t GetInt(const tyx::CString& name);
    std::uint32_t GetUInt(const tyx::CString& name);
    double GetDouble(const tyx::CString& name);
    bool GetBool(const tyx::CString& name);
    bool SetString(const tyx::CString& name, const tyx::CString& value, bool notify);
    bool SetInt(const tyx::CString& name, std::int32_t value, bool notify);
    bool SetUInt(const tyx::CString& name, std::uint32_t value, bool notify);
    bool SetDouble(const tyx::CString& name, double value, bool notify);
    bool SetBool(const tyx::CString& name, bool value, bool notify);
};

} // namespace tyx::cam
