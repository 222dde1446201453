#pragma once
// Doubles of the Setup tab model's tests, derived from those of KdwUiSetupDoubles.h:
// - CLensCamera, the mock camera with the capability answers of the lens (focus, zoom, lens cover,
//   lens states, focus to distance, gain levels), the tab's own settings, the lens positions and
//   the event queue scripted. The focus encoder answers focusPosition and then moves by focusStep
//   at every read; the lens states are a listing that saves, renames and deletes change, a name
//   holding "/" is refused, listedAs lists a saved name as the camera spells it, and the names
//   loaded are kept. An operation named in failures answers 1 and writes nothing (CKdwUiCamera).
// - CLensController, the controller double with the noise-reduction flag scripted and its
//   capability record filled again from the camera on ReconfigureCapabilities, counted.
#include "KdwUiSetupDoubles.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {

// The values the camera answers: (operation, type, member).
#define TYX_KDW_UI_LENS_VALUES(V)                                                                            \
    V(GetSupportedGainLevels, unsigned char, gainLevels)                                                     \
    V(GetGainLevel, unsigned char, gainLevel)                                                                \
    V(GetFocusPresent, bool, focusPresent)                                                                   \
    V(GetLensControlType, unsigned char, lensControlType)                                                    \
    V(GetLensCoverPresent, bool, lensCoverPresent)                                                           \
    V(GetFocusToDistanceAvailable, bool, focusToDistanceAvailable)                                           \
    V(GetFOVPresent, bool, fovPresent)                                                                       \
    V(GetFOVIsContinuous, bool, fovContinuous)                                                               \
    V(GetHSMAvailable, bool, hsmAvailable)                                                                   \
    V(GetHSMEnabled, bool, hsmEnabled)                                                                       \
    V(GetRevertEnabled, bool, hflip)                                                                         \
    V(GetInvertEnabled, bool, vflip)                                                                         \
    V(GetFOV, unsigned char, fov)                                                                            \
    V(GetLensCoverState, unsigned char, lensCoverState)                                                      \
    V(GetAutoFocusROIPosition, unsigned char, afRoiPosition)                                                 \
    V(GetAutoFocusROISize, unsigned short, afRoiSize)                                                        \
    V(GetFOVPos, unsigned int, zoomPosition)                                                                 \
    V(GetFOVCurrentPos, unsigned int, zoomCurrent)                                                           \
    V(GetFocusToDistanceMin, float, distanceMinimum)                                                         \
    V(GetFocusToDistanceMax, float, distanceMaximum)                                                         \
    V(GetFocusManualMode, bool, focusManualMode)                                                             \
    V(GetLensAthermalizationEnabledAvailable, bool, athermalizationAvailable)                                \
    V(GetLensAthermalizationEnabled, bool, athermalizationEnabled)                                           \
    V(GetVideoOverlayShowFocusROI, bool, showFocusRoiOnVideo)                                                \
    V(GetAutoFocusROIShowWhenFocusing, bool, showFocusRoiWhileFocusing)

class CLensCamera : public CSetupCamera {
public:
    CLensCamera();
    ~CLensCamera() override;
#define TYX_KDW_UI_LENS_MEMBER(operation, type, member) type member{};
    TYX_KDW_UI_LENS_VALUES(TYX_KDW_UI_LENS_MEMBER)
#undef TYX_KDW_UI_LENS_MEMBER
    // By field of view: 0 narrow, 1 wide, 2 continuous or fixed.
    unsigned int nearPositions[3] = {}, farPositions[3] = {};
    unsigned char slowControl = 1;
    unsigned int slowIncrement = 0;
    unsigned int focusRange[2] = {}, zoomRange[2] = {};
    // Preset 0's window, as the SDK reports it.
    unsigned short windowWidth = 640, windowHeight = 512;
    std::atomic<unsigned int> focusPosition{0};
    std::atomic<unsigned int> focusStep{0};
    std::vector<std::string> lensStates;
    std::map<std::string, std::string> listedAs;
    // The names of the lens states loaded, in order (the call log holds only their addresses).
    std::vector<std::string> loadedStates;

#define TYX_KDW_UI_LENS_GETTER(operation, type, member) std::uint32_t operation(type* out) override;
    TYX_KDW_UI_LENS_VALUES(TYX_KDW_UI_LENS_GETTER)
#undef TYX_KDW_UI_LENS_GETTER

    std::uint32_t GetFocusNearPos(unsigned char fov, unsigned int* out) override;
    std::uint32_t GetFocusFarPos(unsigned char fov, unsigned int* out) override;
    std::uint32_t MfgGetFocusSlowControl(unsigned char fov, unsigned char* out) override;
    std::uint32_t MfgGetFocusPositionIncrement(unsigned char fov, unsigned int* out) override;
    std::uint32_t GetFocusCurrentPos(unsigned int* out) override;
    std::uint32_t GetFocusRange(unsigned int* minimum, unsigned int* maximum) override;
    std::uint32_t GetFOVRange(unsigned int* minimum, unsigned int* maximum) override;
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* width,
                            unsigned short* height) override;
    std::uint32_t ReadEventQueue(kdwEEventType* event) override;
    // Queues an event for the next read of the queue.
    void Queue(kdwEEventType event);

    std::uint32_t ListLensStates(tyx::TArray<kdwSDirEntry>& list) override;
    std::uint32_t LoadLensState(const char* name) override;
    std::uint32_t SaveLensStateAs(const char* name) override;
    std::uint32_t RenameLensState(const char* oldName, const char* newName) override;
    std::uint32_t DeleteLensState(const char* name) override;

private:
    static std::uint32_t Pair(std::uint32_t result, unsigned int* minimum, unsigned int* maximum,
                              const unsigned int (&values)[2]);

    std::mutex m_eventsLock;
    std::deque<kdwEEventType> m_events;
};

class CLensController : public CSetupController {
public:
    CLensController();
    ~CLensController() override;
    std::atomic<bool> reduceNoise{false};
    std::vector<bool> noiseWrites;
    std::atomic<int> reconfigures{0};

    bool GetReduceNoise() override;
    void SetReduceNoise(bool on) override;
    void ReconfigureCapabilities() override;
};

struct SLensFixture : TUiFixture<CLensCamera, CLensController> {};

} // namespace tyx::cam::test
