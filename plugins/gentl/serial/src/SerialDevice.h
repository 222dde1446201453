#pragma once
// tyx::cam::CSerialDevice ("Serial"): a camera on a serial port of the computer, control only.
// Open configures the port as a raw line (rate, data bits, parity, stop bits), offers it to the
// communication layer as a control channel, and controls the camera through the resource tree,
// as a raw line or through GenCP with a GenICam feature map, switching the line to the highest
// rate the camera offers.
#include "ControlChannel.h"

#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/GenICam.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// Whether the GenCP control method is allowed; set by the plug-in entry, and visible to whoever
// loads the plug-in.
TYXCAM_PLUGIN_ENTRY bool gGenICamSupport;

namespace tyx::cam {

class CSerialDevice : public IDevice {
public:
    // Control methods of the "Control" parameter.
    static constexpr std::uint32_t kControlResTree = 0;
    static constexpr std::uint32_t kControlSerial = 1;
    static constexpr std::uint32_t kControlGenICam = 2;
    // Control-channel results.
    static constexpr int kControlOk = 0;
    static constexpr int kControlFailed = -1;
    // The line's read time-outs, in tenths of a second: short for GenCP, which retries itself.
    static constexpr unsigned kGenCPReadTimeout = 2;
    static constexpr unsigned kReadTimeout = 30;
    static constexpr std::chrono::seconds kWriteTimeout{10};

    CSerialDevice();
    ~CSerialDevice() override;

    // Only the control side (what & 3 == 1); anything else closes and answers false.
    bool Open(const SDeviceInfo& info, std::uint32_t what) override;
    bool videoOpen() override { return false; }
    bool commOpen() override { return mFd.load() >= 0; }
    void Close() override;
    std::int32_t GetCommID() override;
    // Empty under GenCP control and while no port is open.
    resSResTree* GetResTree() override;
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override { return mCameraMap; }

    // The control channel's functions, also callable without the channel. Results as above.
    int commWrite(void* buffer, int* size);
    int commRead(void* buffer, int* size);
    int commFlush();
    static int WriteControl(int id, void* buffer, int* size) {
        return TControlFunctions<CSerialDevice>::Write(id, buffer, size);
    }
    static int ReadControl(int id, void* buffer, int* size) {
        return TControlFunctions<CSerialDevice>::Read(id, buffer, size);
    }
    static int FlushControl(int id) { return TControlFunctions<CSerialDevice>::Flush(id); }

    // The line rate in baud that the port has taken last.
    std::uint32_t baudRate() const { return mBaudRate; }

protected:
    // Sets the open port's input and output speed at once and reads back that the line took it.
    // The one place the speed changes after Open, so that a test can stand in a port that refuses.
    virtual bool ApplySpeed(int fd, std::uint32_t baud);

private:
    bool getBaudRate(tyx::CString, tyx::CVariant& value);
    bool setBaudRate(tyx::CString, tyx::CVariant value);
    bool OpenPort();
    bool OpenGenCP();
    void ClosePort();

    CControlChannel mChannel;
    std::uint32_t mStopBits = 1;
    std::uint32_t mBaudRate = 38400;
    std::uint32_t mParity = 0;
    std::uint32_t mDataBits = 8;
    std::uint32_t mControl = kControlSerial;
    tyx::CString mPortPath;
    // Read by the control channel's callers on their own threads. The line is non-blocking: reads
    // and writes wait for it in polls, so that closing ends a write into a full line.
    std::atomic<int> mFd{-1};
    std::atomic<bool> mClosing{false};
    unsigned mReadTimeout = kReadTimeout; // tenths of a second, as the line's VTIME
    resSResTree* mResTree = nullptr;
    tyx::TSharedPtr<gic::IGenICam> mCameraMap;
};

} // namespace tyx::cam
