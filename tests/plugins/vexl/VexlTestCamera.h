#pragma once
// The Korrin camera of the Vexl tests: the GenICam adapter over the hand-written description
// vexl.xml and an in-memory register port. The port counts the reads of every feature, keeps the
// writes in order, and fails on demand: a feature's next reads may raise the facade's time-out
// exception (a camera that does not answer in time) or be refused (which the adapter raises as
// another exception). A test device hands the map out and notes its acquisition pauses and
// resumes in the same log as the writes, and recorded sleeps stand in for the plug-in's waits.
#include "tyx/SharedPtr.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tyx::cam::vexl::test {

class CVexlTestCamera : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
public:
    // A camera with the values of a connected Korrin: serial 4711, model "VURK Korrin", a
    // 640 × 512 window at (0, 0), high gain, not "Fast", "SyncMode" "Disabled".
    CVexlTestCamera();
    ~CVexlTestCamera() override;

    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    // Values put straight into the registers, past the node map (an enumeration by its value).
    void SetInt(const std::string& feature, std::int64_t value);
    void SetFloat(const std::string& feature, float value);
    void SetString(const std::string& feature, const std::string& text);
    std::int64_t Int(const std::string& feature) const;
    float Float(const std::string& feature) const;

    // The feature's next count accesses (reads and writes) raise CTimeoutException (count -1:
    // every access).
    void TimeOut(const std::string& feature, int count = -1);
    // Every read of the feature is refused from now on.
    void Refuse(const std::string& feature);
    // The port's accesses to the feature since the last ClearLog, and its reads alone.
    int accesses(const std::string& feature) const;
    int reads(const std::string& feature) const;
    // "Feature=value" for every write, and the device's "pause" and "resume", in order.
    std::vector<std::string> log;
    void ClearLog();
    // Called after every read the port answered, with the feature it read.
    std::function<void(const std::string&)> onRead;

private:
    // Counts an access and raises the time-outs asked for.
    void Access(const std::string& feature);
    std::uint64_t Address(const std::string& feature) const;
    std::string FeatureAt(std::uint64_t address) const;

    std::vector<unsigned char> m_memory;
    std::map<std::string, std::uint64_t> m_addresses;
    std::map<std::string, int> m_timeouts;
    std::map<std::string, bool> m_refused;
    std::map<std::string, int> m_reads;
    std::map<std::string, int> m_accesses;
};

// A node map over a new test camera, and the camera itself (owned by the map).
tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeCamera(CVexlTestCamera*& camera);

// A device that hands out the node map and pretends to stream: PauseContinuous succeeds while
// acquiring, ResumeContinuous while paused; both note themselves in the camera's log.
class CVexlTestDevice : public IDevice {
public:
    CVexlTestDevice(tyx::TSharedPtr<tyx::cam::gic::IGenICam> map, CVexlTestCamera* camera)
        : m_map(std::move(map)), m_camera(camera) {}
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return true; }
    bool commOpen() override { return true; }
    void Close() override {}
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> GetGenICam(bool) override { return m_map; }
    bool continuousRunning() override { return acquiring; }
    bool PauseContinuous() override;
    bool ResumeContinuous() override;

    bool acquiring = false;
    bool paused = false;
    int pauses = 0;
    int resumes = 0;

private:
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> m_map;
    CVexlTestCamera* m_camera;
};

// Replaces the plug-in's waits with a record of them while it lives.
class CRecordedSleeps {
public:
    CRecordedSleeps();
    ~CRecordedSleeps();
    CRecordedSleeps(const CRecordedSleeps&) = delete;
    CRecordedSleeps& operator=(const CRecordedSleeps&) = delete;
    // The waits so far, in ms, and their sum.
    static std::vector<std::uint32_t> waits();
    static std::uint64_t total();
    static void Clear();
};

} // namespace tyx::cam::vexl::test
