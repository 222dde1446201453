#pragma once
// tyx::cam::CCameraFinder, the simple blocking camera search: make a finder, run one search on a
// thread of your own, cancel it from another thread if need be, then read the cameras found by
// index. It wraps the array form of the camera registry's discovery with a cancel event and a
// result array of its own. One search at a time per finder; different finders may search at once.
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Export.h"

#include <cstdint>

namespace tyx::cam {

class TYXCAM_EXPORT CCameraFinder {
public:
    CCameraFinder();
    ~CCameraFinder();
    CCameraFinder(const CCameraFinder&) = delete;
    CCameraFinder& operator=(const CCameraFinder&) = delete;

    // Resets the cancel event (so a Cancel that came before has no effect), then searches the
    // interfaces that kinds selects with the camera types named in cameraNames (or every type).
    // The results of the previous search go; the answer tells whether a camera was found.
    bool Find(tyx::TArray<tyx::CString> cameraNames, unsigned kinds);
    bool Find(unsigned kinds);
    // Signals the cancel event of a running search; meant for another thread.
    void Cancel();

    // The cameras of the last search, in the order they were reported. Read after Find returned.
    std::uint64_t size() const;
    // A copy of result index; raises the core library's out-of-range exception past the end.
    SCameraInfo at(unsigned long index) const;

    // Process-wide switches: the interface registry's emulator switch and the camera registry's
    // automation-camera switch.
    static bool enableEmulators();
    static void setEnableEmulators(bool on);
    static bool enableAutomationCameras();
    static void setEnableAutomationCameras(bool on);

    struct SData;

private:
    SData* m_data;
};

} // namespace tyx::cam
