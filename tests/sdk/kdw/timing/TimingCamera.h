/*
 * Answers SDK calls from plain members so that timing code can run without a camera. Each override
 * first calls its CKDWSDKMock counterpart, where the hook set in the constructor can supply a
 * failure code, and goes on only when that result is zero. Simple settings then pass through Out
 * or In, which copy between the caller and a member. Composite operations hand *this, constants or
 * both to kdw::timing, so any operation a shared step calls on this object is answered by these
 * same overrides and the same members. Tests assign the public members directly to set up a state
 * and read them back afterwards.
 */
#pragma once
// CTimingCamera: a mock back-end that keeps its preset settings in members and answers the timing
// operations with the shared timing steps, as a back-end does. It records every call; a failure
// named "Operation" or "Operation <first argument>" (for example "SetDwellCount 2") answers its
// code instead, before anything is read or written. A preset above 3 is refused with 166, as the
// back-ends refuse it. The board type and the identity (camera type and subtype, which the SDK's
// model table turns into the low-cost flag) are members too; the frame-width limits are the
// constants'.
#include "KDWSDKMock.h"
#include "kdw/internal/Timing.h"
#include "kdw/kdwIdentity.h"

#include <map>
#include <string>
#include <vector>

class CTimingCamera : public CKDWSDKMock {
public:
    // Valid preset indices are 0 to 3. The per-preset arrays below spell out the length 4
    // themselves, so a change here must be made there too, or the range checks no longer protect
    // the indexing.
    static constexpr unsigned char kPresets = 4;
    // The FPA clocks of the cameras.
    static constexpr std::uint32_t kClock6_25MHz = 6250000;
    static constexpr std::uint32_t kClock10MHz = 10000000;

    // Read afresh on each call that uses it, so a test can change a constant between two calls and
    // the next answer follows it.
    kdw::SFpaConstants constants;
    // The member types must equal the pointed-to types of the matching getters exactly, because
    // Out and In deduce one T from both the member and the caller's argument. Widening one of
    // these to int would stop the file compiling.
    unsigned char readout = 0, cameraType = 0, subtype = 0, board = 1;
    // No override writes sync, or readout above, so a test assigns those directly. The other three
    // also change through their setters.
    unsigned char mode = 0, sync = 0, active = 0, video = 0;
    // Read by GetWindow but changed by no override here, so a test that needs a smaller window
    // writes the element for its preset.
    unsigned short windowWidth[4] = {640, 640, 640, 640};
    unsigned short windowHeight[4] = {512, 512, 512, 512};
    unsigned int integration[4] = {0, 0, 0, 0};
    unsigned int frame[4] = {0, 0, 0, 0};
    unsigned int dwell[4] = {0, 0, 0, 0};
    bool subframe[4] = {false, false, false, false};
    // These two belong to the whole camera, not to one preset. The superframe is a stored number
    // of its own: changing an entry of frame does not alter it.
    unsigned int superframe = 0, triggerWidth = 0;
    // Maps a call name to the code it answers. An entry with the value 0 means success, which is
    // useful for exceptions: with "SetDwellCount" at 5 and "SetDwellCount 2" at 0, the call fails
    // with 5 for every preset but 2.
    std::map<std::string, std::uint32_t> failures;

    CTimingCamera() {
        // The hook holds this and looks in the map at call time, so failures added or erased after
        // construction take effect from the next call.
        SetHook([this](const kdw::test::SMockCall& call) {
            // Keeps arguments[0] from being read for a call that recorded no arguments.
            if (!call.arguments.empty()) {
                // The more specific name is looked up first, so it wins over an entry for the bare
                // operation.
                const auto named = failures.find(call.operation + " " + call.arguments[0]);
                if (named != failures.end())
                    return named->second;
            }
            const auto failure = failures.find(call.operation);
            // Uses find, not operator[], so a lookup never adds an entry to the map. Zero means no
            // failure and lets the override carry on.
            return failure == failures.end() ? 0u : failure->second;
        });
    }

    // Takes the identity and board type of a row of the SDK's model table.
    void UseModel(const kdwSModelInfo& row) {
        // Only the identity and the board type are taken over. The readout, the constants and the
        // preset settings stay as they were, so a test sets those separately.
        cameraType = row.cameraType;
        subtype = row.subtype;
        board = row.boardType;
    }

    // Gives the names in the order of Calls(), without arguments, so a test can compare a whole
    // sequence of operations at once. The result is a copy and does not grow with later calls.
    std::vector<std::string> Operations() const {
        std::vector<std::string> names;
        for (const kdw::test::SMockCall& call : Calls())
            names.push_back(call.operation);
        return names;
    }

    // Identity and modes.
    std::uint32_t GetReadout(unsigned char* value) override {
        return Out(CKDWSDKMock::GetReadout(value), value, readout);
    }
    std::uint32_t GetCameraType(unsigned char* value) override {
        return Out(CKDWSDKMock::GetCameraType(value), value, cameraType);
    }
    std::uint32_t GetCameraSubtype(unsigned char* value) override {
        return Out(CKDWSDKMock::GetCameraSubtype(value), value, subtype);
    }
    std::uint32_t GetPresetSequencingMode(unsigned char* value) override {
        return Out(CKDWSDKMock::GetPresetSequencingMode(value), value, mode);
    }
    std::uint32_t GetFrameSyncMode(unsigned char* value) override {
        return Out(CKDWSDKMock::GetFrameSyncMode(value), value, sync);
    }
    std::uint32_t GetActivePreset(unsigned char* value) override {
        return Out(CKDWSDKMock::GetActivePreset(value), value, active);
    }
    std::uint32_t SetActivePreset(unsigned char value) override {
        return In(CKDWSDKMock::SetActivePreset(value), active, value);
    }
    std::uint32_t GetVideoPreset(unsigned char* value) override {
        return Out(CKDWSDKMock::GetVideoPreset(value), value, video);
    }
    std::uint32_t SetVideoPreset(unsigned char value) override {
        return In(CKDWSDKMock::SetVideoPreset(value), video, value);
    }
    std::uint32_t SetPresetSequencingMode(unsigned char value) override {
        return In(CKDWSDKMock::SetPresetSequencingMode(value), mode, value);
    }
    std::uint32_t GetBoardType(unsigned char* value) override {
        return Out(CKDWSDKMock::GetBoardType(value), value, board);
    }

    // Preset settings.
    std::uint32_t GetWindow(unsigned char p, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override {
        // The base call comes before the range check, so an out-of-range preset still reaches the
        // mock and a named failure takes precedence over 166.
        const std::uint32_t result = CKDWSDKMock::GetWindow(p, x, y, w, h);
        // Must stay ahead of the array reads below: with p at 4 the index would be one past the
        // end.
        if (p >= kPresets)
            return Refused(result);
        // The window always sits at the origin. All four pointers are written on success, so none
        // may be null then; on failure the caller's values stay untouched.
        if (result == 0) {
            *x = *y = 0;
            *w = windowWidth[p];
            *h = windowHeight[p];
        }
        return result;
    }
    std::uint32_t GetIntegrationWidth(unsigned char p, unsigned int* value) override {
        const std::uint32_t result = CKDWSDKMock::GetIntegrationWidth(p, value);
        // The conditional evaluates only the branch it picks, so integration[p] is never indexed
        // for a refused preset. The other per-preset getters and setters rely on the same thing.
        return p >= kPresets ? Refused(result) : Out(result, value, integration[p]);
    }
    std::uint32_t SetIntegrationWidth(unsigned char p, unsigned int value) override {
        const std::uint32_t result = CKDWSDKMock::SetIntegrationWidth(p, value);
        // In receives a reference to the array element, so the value is stored for this preset
        // alone and no limit is applied to it.
        return p >= kPresets ? Refused(result) : In(result, integration[p], value);
    }
    std::uint32_t GetFrameWidth(unsigned char p, unsigned int* value) override {
        const std::uint32_t result = CKDWSDKMock::GetFrameWidth(p, value);
        return p >= kPresets ? Refused(result) : Out(result, value, frame[p]);
    }
    std::uint32_t SetFrameWidth(unsigned char p, unsigned int value) override {
        const std::uint32_t result = CKDWSDKMock::SetFrameWidth(p, value);
        return p >= kPresets ? Refused(result) : In(result, frame[p], value);
    }
    std::uint32_t GetDwellCount(unsigned char p, unsigned int* value) override {
        const std::uint32_t result = CKDWSDKMock::GetDwellCount(p, value);
        return p >= kPresets ? Refused(result) : Out(result, value, dwell[p]);
    }
    std::uint32_t SetDwellCount(unsigned char p, unsigned int value) override {
        const std::uint32_t result = CKDWSDKMock::SetDwellCount(p, value);
        return p >= kPresets ? Refused(result) : In(result, dwell[p], value);
    }
    std::uint32_t GetSubframeEnabled(unsigned char p, bool* value) override {
        const std::uint32_t result = CKDWSDKMock::GetSubframeEnabled(p, value);
        return p >= kPresets ? Refused(result) : Out(result, value, subframe[p]);
    }
    std::uint32_t SetSubframeEnabled(unsigned char p, bool value) override {
        const std::uint32_t result = CKDWSDKMock::SetSubframeEnabled(p, value);
        return p >= kPresets ? Refused(result) : In(result, subframe[p], value);
    }
    std::uint32_t GetSubframesEnabled(bool* p0, bool* p1, bool* p2, bool* p3) override {
        const std::uint32_t result = CKDWSDKMock::GetSubframesEnabled(p0, p1, p2, p3);
        // A failure named for the group operation answers here, before the shared step starts.
        return result != 0 ? result : kdw::timing::GetSubframesEnabled(*this, p0, p1, p2, p3);
    }
    std::uint32_t SetSubframesEnabled(bool p0, bool p1, bool p2, bool p3) override {
        const std::uint32_t result = CKDWSDKMock::SetSubframesEnabled(p0, p1, p2, p3);
        return result != 0 ? result : kdw::timing::SetSubframesEnabled(*this, p0, p1, p2, p3);
    }
    std::uint32_t GetDwellCounts(unsigned int* p0, unsigned int* p1, unsigned int* p2,
                                 unsigned int* p3) override {
        const std::uint32_t result = CKDWSDKMock::GetDwellCounts(p0, p1, p2, p3);
        return result != 0 ? result : kdw::timing::GetDwellCounts(*this, p0, p1, p2, p3);
    }
    std::uint32_t SetDwellCounts(unsigned int p0, unsigned int p1, unsigned int p2,
                                 unsigned int p3) override {
        const std::uint32_t result = CKDWSDKMock::SetDwellCounts(p0, p1, p2, p3);
        // The group and the single operation have separate failure names. "SetDwellCounts" stops
        // the call here with no count changed, while "SetDwellCount 2" is met only if the shared
        // step sets preset 2 through this object.
        return result != 0 ? result : kdw::timing::SetDwellCounts(*this, p0, p1, p2, p3);
    }
    std::uint32_t GetFrameRate(unsigned char p, double* hertz) override {
        const std::uint32_t result = CKDWSDKMock::GetFrameRate(p, hertz);
        // The preset is not checked here. A value of 4 is refused as soon as the shared step asks
        // this object for a per-preset setting.
        return result != 0 ? result : kdw::timing::GetFrameRate(*this, p, hertz);
    }
    std::uint32_t SetFrameRate(unsigned char p, double hertz) override {
        const std::uint32_t result = CKDWSDKMock::SetFrameRate(p, hertz);
        return result != 0 ? result : kdw::timing::SetFrameRate(*this, p, hertz);
    }
    std::uint32_t GetSuperframeRate(double* hertz) override {
        const std::uint32_t result = CKDWSDKMock::GetSuperframeRate(hertz);
        return result != 0 ? result : kdw::timing::GetSuperframeRate(*this, hertz);
    }
    std::uint32_t SetSuperframeRate(double hertz) override {
        const std::uint32_t result = CKDWSDKMock::SetSuperframeRate(hertz);
        return result != 0 ? result : kdw::timing::SetSuperframeRate(*this, hertz);
    }
    std::uint32_t GetSuperframeWidth(unsigned int* value) override {
        return Out(CKDWSDKMock::GetSuperframeWidth(value), value, superframe);
    }
    std::uint32_t SetSuperframeWidth(unsigned int value) override {
        return In(CKDWSDKMock::SetSuperframeWidth(value), superframe, value);
    }
    std::uint32_t GetInternalTriggerWidth(unsigned int* value) override {
        return Out(CKDWSDKMock::GetInternalTriggerWidth(value), value, triggerWidth);
    }
    std::uint32_t SetInternalTriggerWidth(unsigned int value) override {
        return In(CKDWSDKMock::SetInternalTriggerWidth(value), triggerWidth, value);
    }

    // The timing operations, as a back-end answers them.
    std::uint32_t ClocksToHertz(unsigned int clocks, double* hertz) override {
        const std::uint32_t result = CKDWSDKMock::ClocksToHertz(clocks, hertz);
        // The plain conversions receive only the constants, so their answers cannot depend on the
        // presets or modes held here.
        return result != 0 ? result : kdw::timing::ClocksToHertz(constants, clocks, hertz);
    }
    std::uint32_t HertzToClocks(double hertz, unsigned int* clocks) override {
        const std::uint32_t result = CKDWSDKMock::HertzToClocks(hertz, clocks);
        return result != 0 ? result : kdw::timing::HertzToClocks(constants, hertz, clocks);
    }
    std::uint32_t ClocksToMilliseconds(unsigned int clocks, double* milliseconds) override {
        const std::uint32_t result = CKDWSDKMock::ClocksToMilliseconds(clocks, milliseconds);
        return result != 0 ? result : kdw::timing::ClocksToMilliseconds(constants, clocks, milliseconds);
    }
    std::uint32_t MillisecondsToClocks(double milliseconds, unsigned int* clocks) override {
        const std::uint32_t result = CKDWSDKMock::MillisecondsToClocks(milliseconds, clocks);
        return result != 0 ? result : kdw::timing::MillisecondsToClocks(constants, milliseconds, clocks);
    }
    std::uint32_t SnapHertz(double hertz, double* snapped) override {
        const std::uint32_t result = CKDWSDKMock::SnapHertz(hertz, snapped);
        // Unlike the conversions above, snapping receives the whole object and not the constants.
        return result != 0 ? result : kdw::timing::SnapHertz(*this, hertz, snapped);
    }
    std::uint32_t GetMinFrameWidth(unsigned int* width) override {
        // The cast makes the type match the unsigned int behind the pointer, which Out needs to
        // deduce a single T.
        return Out(CKDWSDKMock::GetMinFrameWidth(width), width,
                   static_cast<unsigned int>(constants.minimumFrameWidth));
    }
    std::uint32_t GetMaxFrameWidth(unsigned int* width) override {
        return Out(CKDWSDKMock::GetMaxFrameWidth(width), width,
                   static_cast<unsigned int>(constants.maximumFrameWidth));
    }
    std::uint32_t CalcMinFrameWidth(unsigned int* width, unsigned short w, unsigned short h) override {
        const std::uint32_t result = CKDWSDKMock::CalcMinFrameWidth(width, w, h);
        // Receives both the object and the constants, since the constants are not reachable
        // through an SDK operation overridden here.
        return result != 0 ? result : kdw::timing::CalcMinFrameWidth(*this, constants, width, w, h);
    }
    std::uint32_t NeedITREx(bool* need) override {
        const std::uint32_t result = CKDWSDKMock::NeedITREx(need);
        return result != 0 ? result : kdw::timing::NeedITREx(*this, need);
    }
    std::uint32_t CalcMinFrameWidthEx(unsigned int* width, unsigned short w, unsigned short h, unsigned int i,
                                      bool itr) override {
        const std::uint32_t result = CKDWSDKMock::CalcMinFrameWidthEx(width, w, h, i, itr);
        return result != 0 ? result : kdw::timing::CalcMinFrameWidthEx(*this, constants, width, w, h, i, itr);
    }
    std::uint32_t CalcMinSuperframeWidth(unsigned int* width, unsigned short w, unsigned short h,
                                         unsigned int* integrationWidths, bool* enabled, bool itr) override {
        const std::uint32_t result =
            CKDWSDKMock::CalcMinSuperframeWidth(width, w, h, integrationWidths, enabled, itr);
        // The two array pointers are passed on unchanged, without a null or length check here.
        return result != 0
                   ? result
                   : kdw::timing::CalcMinSuperframeWidth(*this, width, w, h, integrationWidths, enabled, itr);
    }
    std::uint32_t BoundFrameRate(unsigned char p, bool itr) override {
        const std::uint32_t result = CKDWSDKMock::BoundFrameRate(p, itr);
        return result != 0 ? result : kdw::timing::BoundFrameRate(*this, p, itr);
    }
    std::uint32_t BoundSuperframeRate(bool itr) override {
        const std::uint32_t result = CKDWSDKMock::BoundSuperframeRate(itr);
        return result != 0 ? result : kdw::timing::BoundSuperframeRate(*this, itr);
    }
    std::uint32_t BoundFrameRates() override {
        const std::uint32_t result = CKDWSDKMock::BoundFrameRates();
        return result != 0 ? result : kdw::timing::BoundFrameRates(*this);
    }

private:
    // Keeps an injected code and supplies 166 only where the call would otherwise have succeeded:
    // 7 stays 7, 0 becomes 166.
    static std::uint32_t Refused(std::uint32_t result) { return result != 0 ? result : 166u; }
    // Writes the caller's variable only on success, so a test can preset it and see that a failed
    // call left it alone. The pointer is not dereferenced when the result is nonzero.
    template <class T> static std::uint32_t Out(std::uint32_t result, T* out, T value) {
        if (result == 0)
            *out = value;
        return result;
    }
    // The setter's counterpart to Out: a failed call leaves the stored member at its former value,
    // so a test can check which settings were reached before an error.
    template <class T> static std::uint32_t In(std::uint32_t result, T& stored, T value) {
        if (result == 0)
            stored = value;
        return result;
    }
};
