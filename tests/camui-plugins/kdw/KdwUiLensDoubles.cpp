// The bodies of the lens camera and controller of the Setup tab of KdwUiLensDoubles.h, compiled once for the
// test programs.
#include "KdwUiLensDoubles.h"

namespace tyx::cam::test {

// Answers the camera calls of the lens tests from members that a test scripts. The camera's
// overrides call the base mock first and take their result code from it; scripted values are
// handed out, and the listing of lens states changed, only after a code of 0. Single values go
// through one macro-made getter per table row, pairs through a shared helper. Events pass from the
// test to the reader through a locked queue. The controller half keeps the noise flag and refills
// its capability record on request.
#define TYX_KDW_UI_LENS_GETTER(operation, type, member)                                                      \
    std::uint32_t CLensCamera::operation(type* out) {                                                        \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
TYX_KDW_UI_LENS_VALUES(TYX_KDW_UI_LENS_GETTER)
#undef TYX_KDW_UI_LENS_GETTER

CLensCamera::CLensCamera() = default;

CLensCamera::~CLensCamera() = default;

CLensController::CLensController() = default;

CLensController::~CLensController() = default;

// The remainder keeps the index inside the three-entry array: field of view 1 reads entry 1, and 4
// reads entry 1 as well.
std::uint32_t CLensCamera::GetFocusNearPos(unsigned char fov, unsigned int* out) {
    return Put(CKDWSDKMock::GetFocusNearPos(fov, out), out, nearPositions[fov % 3]);
}

std::uint32_t CLensCamera::GetFocusFarPos(unsigned char fov, unsigned int* out) {
    return Put(CKDWSDKMock::GetFocusFarPos(fov, out), out, farPositions[fov % 3]);
}

// The field of view reaches the mock's call but does not change the answer; one scripted value
// serves them all.
std::uint32_t CLensCamera::MfgGetFocusSlowControl(unsigned char fov, unsigned char* out) {
    return Put(CKDWSDKMock::MfgGetFocusSlowControl(fov, out), out, slowControl);
}

std::uint32_t CLensCamera::MfgGetFocusPositionIncrement(unsigned char fov, unsigned int* out) {
    return Put(CKDWSDKMock::MfgGetFocusPositionIncrement(fov, out), out, slowIncrement);
}

std::uint32_t CLensCamera::GetFocusCurrentPos(unsigned int* out) {
    const std::uint32_t result = CKDWSDKMock::GetFocusCurrentPos(out);
    // fetch_add answers the value from before the addition: with position 100 and step 5,
    // successive reads give 100, 105, 110. A failed read does not move the encoder.
    if (result == 0)
        *out = focusPosition.fetch_add(focusStep.load());
    return result;
}

std::uint32_t CLensCamera::GetFocusRange(unsigned int* minimum, unsigned int* maximum) {
    return Pair(CKDWSDKMock::GetFocusRange(minimum, maximum), minimum, maximum, focusRange);
}

std::uint32_t CLensCamera::GetFOVRange(unsigned int* minimum, unsigned int* maximum) {
    return Pair(CKDWSDKMock::GetFOVRange(minimum, maximum), minimum, maximum, zoomRange);
}

std::uint32_t CLensCamera::GetWindow(unsigned char preset, unsigned short* x, unsigned short* y,
                                     unsigned short* width, unsigned short* height) {
    // Any preset gets the same window, placed at the origin; the preset number matters only to the
    // mock's call.
    const std::uint32_t result = CKDWSDKMock::GetWindow(preset, x, y, width, height);
    if (result == 0) {
        *x = 0;
        *y = 0;
        *width = windowWidth;
        *height = windowHeight;
    }
    return result;
}

std::uint32_t CLensCamera::ReadEventQueue(kdwEEventType* event) {
    const std::uint32_t result = CKDWSDKMock::ReadEventQueue(event);
    std::lock_guard lock(m_eventsLock);
    // A failed read leaves the event queued for the next one. With nothing queued, the mock's
    // result and whatever it left in event stand.
    if (result == 0 && !m_events.empty()) {
        *event = m_events.front();
        m_events.pop_front();
    }
    return result;
}

void CLensCamera::Queue(kdwEEventType event) {
    std::lock_guard lock(m_eventsLock);
    m_events.push_back(event);
}

std::uint32_t CLensCamera::ListLensStates(tyx::TArray<kdwSDirEntry>& list) {
    const std::uint32_t result = CKDWSDKMock::ListLensStates(list);
    if (result != 0)
        return result;
    for (const std::string& name : lensStates) {
        // Only the name of an entry is filled in, and entries are appended to what the list
        // already holds.
        kdwSDirEntry entry;
        entry.name = name.c_str();
        list.Add(entry);
    }
    return 0;
}

std::uint32_t CLensCamera::LoadLensState(const char* name) {
    const std::uint32_t result = CKDWSDKMock::LoadLensState(name);
    // The name is not looked up in lensStates, so a load of an unlisted state succeeds and is
    // recorded too.
    if (result == 0)
        loadedStates.push_back(name);
    return result;
}

std::uint32_t CLensCamera::SaveLensStateAs(const char* name) {
    const std::uint32_t result = CKDWSDKMock::SaveLensStateAs(name);
    if (result != 0)
        return result;
    // The refusal comes after the mock's call, so a refused save has still reached the mock, while
    // lensStates stays as it was.
    const std::string saved(name);
    if (saved.find('/') != std::string::npos)
        return 1;
    // With listedAs mapping "a" to "A", saving "a" lists "A". The duplicate check uses the listed
    // spelling, so saving "a" again adds nothing.
    const auto spelt = listedAs.find(saved);
    const std::string listed = spelt == listedAs.end() ? saved : spelt->second;
    if (std::find(lensStates.begin(), lensStates.end(), listed) == lensStates.end())
        lensStates.push_back(listed);
    return 0;
}

std::uint32_t CLensCamera::RenameLensState(const char* oldName, const char* newName) {
    const std::uint32_t result = CKDWSDKMock::RenameLensState(oldName, newName);
    if (result != 0)
        return result;
    // The new name takes the old one's place, so the listing keeps its order; an unknown old name
    // answers 1.
    const auto found = std::find(lensStates.begin(), lensStates.end(), std::string(oldName));
    if (found == lensStates.end())
        return 1;
    *found = newName;
    return 0;
}

std::uint32_t CLensCamera::DeleteLensState(const char* name) {
    const std::uint32_t result = CKDWSDKMock::DeleteLensState(name);
    if (result != 0)
        return result;
    const auto found = std::find(lensStates.begin(), lensStates.end(), std::string(name));
    if (found == lensStates.end())
        return 1;
    lensStates.erase(found);
    return 0;
}

// Entry 0 is the minimum and entry 1 the maximum; a non-zero result passes through with both
// outputs left alone.
std::uint32_t CLensCamera::Pair(std::uint32_t result, unsigned int* minimum, unsigned int* maximum,
                                const unsigned int (&values)[2]) {
    if (result == 0) {
        *minimum = values[0];
        *maximum = values[1];
    }
    return result;
}

bool CLensController::GetReduceNoise() {
    return reduceNoise;
}

void CLensController::SetReduceNoise(bool on) {
    // Each call is logged, even one that repeats the current value, so a test can count writes as
    // well as read the final flag.
    noiseWrites.push_back(on);
    reduceNoise = on;
}

void CLensController::ReconfigureCapabilities() {
    // The count rises only after the record has been filled, so whoever sees the new count knows
    // that configure has returned.
    record.configure(this);
    ++reconfigures;
}

} // namespace tyx::cam::test
