/*
 * Lets tests drive correction logic without a camera and read back what it asked for. A test picks
 * outcomes through the public fields of CFakePeers, lets the code under test work through the
 * IUserCorrectionPeers interface, then compares the lines from Calls(). Jobs given to run()
 * execute on the object's own thread, so the log they append to is guarded by a mutex. Atomic
 * flags act as a handshake: the fake raises acquiring or computing when it reaches a wait, and the
 * test then cancels or calls Release().
 */
#pragma once
// Stand-ins of what the user NUC wizard uses of its live document: a worker thread that runs the
// wizard's jobs in order, a recorder whose acquisitions succeed, fail or wait for the cancel
// request, a controller with or without a factory bad-pixel list, and a live source that logs
// every correction call. Everything the wizard asked for is kept as text lines, in order.
#include "tyxir/usercal/internal/UserCorrectionPeers.h"

#include "tyx/cam/Controller.h"

#include <QCoreApplication>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nuctest {

// Describes a 4 x 2 pixel camera. The size is written down again in CFakePeers::imageSize(), so
// the two have to be changed together.
class CFakeController : public tyx::cam::IController {
public:
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice>, tyx::cam::SCameraInfo) override { return true; }
    void Disconnect() override {}
    bool GetFrameSize(std::uint16_t& w, std::uint16_t& h) override { return GetImageSize(w, h); }
    bool GetPixelType(tyx::SGuid&) override { return false; }
    bool GetImageSize(std::uint16_t& w, std::uint16_t& h) override {
        w = 4;
        h = 2;
        return true;
    }
    bool GetDataType(tyx::EDataType& type) override {
        type = tyx::UInt16;
        return true;
    }
    bool GetDataBits(std::uint8_t& bits) override {
        bits = dataBits;
        return dataBitsKnown;
    }
    bool GetBandpass(double&, double&) override { return false; }
    tyx::CString uniqueIdentity() override { return "fake"; }
    bool connected() override { return true; }
    // Only preset -100 can have a list, and only while hasFactoryList is set; DownloadBadPixelList
    // does not look at that flag.
    bool HasBadPixelListForPreset(int preset) override { return preset == -100 && hasFactoryList; }
    bool DownloadBadPixelList(int preset, tyx::TArray<SBadPixel>& pixels, std::uint32_t options) override {
        // Counted before the checks, so refused and failed downloads are in the total as well.
        ++downloads;
        if (preset != -100 || options != 1 || failDownload)
            return false;
        pixels.resize(factoryPixels);
        return true;
    }

    std::uint8_t dataBits = 16;
    bool dataBitsKnown = true;
    bool hasFactoryList = false;
    bool failDownload = false;
    std::size_t factoryPixels = 3;
    std::atomic<int> downloads{0};
};

class CFakePeers : public IUserCorrectionPeers {
public:
    enum class EAcquire { Succeed, Fail, WaitForCancel };

    CFakePeers() {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~CFakePeers() override {
        // The thread must have ended before the members go: destroying a QThread that still runs
        // is fatal, and m_context belongs to that thread.
        m_thread.quit();
        m_thread.wait();
    }

    std::uint8_t availablePresets() const override { return mask; }
    int activePreset() const override { return active; }
    QSize imageSize() const override { return QSize(4, 2); }
    tyx::TSharedPtr<tyx::cam::IController> controller() override { return camera; }
    tyx::CString cameraSettingsDir() override { return settingsDir.c_str(); }

    bool hasWorker() const override { return true; }
    QObject* workerContext() override { return &m_context; }
    QFuture<void> run(std::function<void()> job) override {
        // QPromise can only be moved, so a shared pointer holds it, which keeps the lambda
        // copyable and the promise alive after run() has returned.
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> future = promise->future();
        // m_context lives on m_thread, so calls from another thread are queued and the jobs run
        // one at a time in the order posted. A call from the worker itself would run its job at
        // once, before run() returns.
        QMetaObject::invokeMethod(&m_context, [promise, job = std::move(job)] {
            promise->start();
            job();
            promise->finish();
        });
        return future;
    }

    void BackupCorrection(std::uint8_t preset, CorrectionPtr&) override { Log("backup", preset); }
    void RestoreCorrection(std::uint8_t preset, CorrectionPtr&) override { Log("restore", preset); }
    void ClearNUC(signed char preset) override { Log("clear", preset); }
    void OnePointNUC(const Buffer& one) override { Computing("one-point", one.preset, ""); }
    void TwoPointNUC(const Buffer& one, const Buffer& two, const Buffer* twinkler,
                     const tyx::ir::SBadPixelSettings&, tyx::ir::SBadPixelResults& results,
                     const std::uint8_t*, const tyx::ir::BadPixelList& factory) override {
        Computing("two-point", one.preset, Sources(&one, &two, twinkler, factory));
        // Differs from the 7 of BadPixelDetection, so a test can tell which computation a count
        // came from.
        results.numBadPixels = 5;
    }
    void OffsetUpdate(const Buffer& one) override { Computing("offset", one.preset, ""); }
    void BadPixelDetection(std::uint8_t preset, const Buffer* one, const Buffer* two, const Buffer* twinkler,
                           const tyx::ir::SBadPixelSettings&, tyx::ir::SBadPixelResults& results,
                           const std::uint8_t*, const tyx::ir::BadPixelList& factory) override {
        Computing("bad-pixels", preset, Sources(one, two, twinkler, factory));
        results.numBadPixels = 7;
    }
    void PushNucMaskUpdate() override { Log("push", -1); }

    Buffer* CorrectionAcquire(std::uint32_t count, std::uint8_t preset, std::atomic<bool>& cancel,
                              std::atomic<std::uint32_t>& curFrame) override {
        // Logged before the outcome is decided, so failed and cancelled acquisitions appear in
        // Calls() too.
        Log("acquire " + std::to_string(count), preset);
        if (acquire == EAcquire::Fail)
            return nullptr;
        if (acquire == EAcquire::WaitForCancel) {
            // Tells the test that the wait has begun and a cancel will now be noticed. Nothing in
            // this class lowers the flag again.
            acquiring = true;
            // 5000 rounds of at least 1 ms bound the wait, so a cancel that does not come ends in
            // nullptr rather than a hang.
            for (int i = 0; i < 5000 && !cancel.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return nullptr;
        }
        // The caller gets the only pointer to this buffer and so has to take ownership of it.
        auto* buffer = new Buffer;
        buffer->preset = preset;
        buffer->numFrames = count;
        curFrame = count;
        return buffer;
    }

    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void ClearCalls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    // Lets a held computation finish.
    void Release() { holdComputation = false; }

    std::uint8_t mask = 0x01;
    int active = 0;
    std::string settingsDir;
    tyx::TSharedPtr<tyx::cam::IController> camera;
    std::atomic<EAcquire> acquire{EAcquire::Succeed};
    std::atomic<bool> acquiring{false};
    // While set, a computation waits (at most 5 s) after it has started.
    std::atomic<bool> holdComputation{false};
    std::atomic<bool> computing{false};

private:
    // Encodes which inputs were passed: both points, a twinkler of 16 frames and 3 factory pixels
    // give " 1 2 t16 f3"; a null input gives a dash.
    static std::string Sources(const Buffer* one, const Buffer* two, const Buffer* twinkler,
                               const tyx::ir::BadPixelList& factory) {
        std::string text;
        text += one != nullptr ? " 1" : " -";
        text += two != nullptr ? " 2" : " -";
        text += twinkler != nullptr ? " t" + std::to_string(twinkler->numFrames) : " -";
        text += " f" + std::to_string(factory.size());
        return text;
    }
    void Computing(const std::string& what, int preset, const std::string& sources) {
        computing = true;
        for (int i = 0; i < 5000 && holdComputation.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Logged after the hold, so a computation that is still held shows in computing but not
        // yet in Calls().
        Log(what + sources, preset);
    }
    void Log(const std::string& what, int preset) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A negative preset drops the suffix: the mask push is kept as "push", a backup of preset
        // 0 as "backup @0".
        m_calls.push_back(preset >= 0 ? what + " @" + std::to_string(preset) : what);
    }

    QThread m_thread;
    QObject m_context;
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

} // namespace nuctest
