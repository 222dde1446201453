// The bodies of the camera and controller of the Status and Video tabs of KdwUiVideoDoubles.h, compiled once
// for the test programs.
#include "KdwUiVideoDoubles.h"

namespace tyx::cam::test {

// Each expansion calls the mock's own getter first and passes its result to Put with the scripted
// member. The same table in the header also declares the member and the override, so one new row
// there gives all three. The row for GetLensTemperature, for example, yields a body that answers
// from lensTemperature.
#define TYX_KDW_UI_VIDEO_GETTER(operation, type, member)                                                     \
    std::uint32_t CVideoCamera::operation(type* out) {                                                       \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
TYX_KDW_UI_VIDEO_VALUES(TYX_KDW_UI_VIDEO_GETTER)
#undef TYX_KDW_UI_VIDEO_GETTER

CVideoCamera::CVideoCamera() = default;

CVideoCamera::~CVideoCamera() = default;

CVideoController::CVideoController() = default;

CVideoController::~CVideoController() = default;

std::uint32_t CVideoCamera::GetVideoAGCROI(unsigned short* x, unsigned short* y, unsigned short* width,
                                           unsigned short* height) {
    // The mock's call is an argument, so it has finished before Four's body writes. On success the
    // scripted region therefore replaces whatever the mock put in the outputs.
    return Four(CKDWSDKMock::GetVideoAGCROI(x, y, width, height), agcRoi, x, y, width, height);
}

std::uint32_t CVideoCamera::GetWindow(unsigned char preset, unsigned short* x, unsigned short* y,
                                      unsigned short* width, unsigned short* height) {
    // The preset reaches only the mock's call. The answer does not depend on it, so presets 0 and
    // 3 give the same window.
    return Four(CKDWSDKMock::GetWindow(preset, x, y, width, height), presetWindow, x, y, width, height);
}

std::uint32_t CVideoCamera::GetWindowLimits(unsigned short* minWidth, unsigned short* maxWidth,
                                            unsigned short* minHeight, unsigned short* maxHeight,
                                            unsigned short* xStep, unsigned short* yStep) {
    const std::uint32_t result =
        CKDWSDKMock::GetWindowLimits(minWidth, maxWidth, minHeight, maxHeight, xStep, yStep);
    if (result == 0) {
        // The order of these pointers must match the order of windowLimits. With its defaults the
        // width runs from 16 to 640, the height from 8 to 512, and the steps are 16 and 4. All six
        // pointers are written on success, so none may be null.
        unsigned short* const out[] = {minWidth, maxWidth, minHeight, maxHeight, xStep, yStep};
        for (int i = 0; i < 6; ++i)
            *out[i] = windowLimits[i];
    }
    return result;
}

std::uint32_t CVideoCamera::GetRealTimeClock(unsigned char* year, unsigned char* month, unsigned char* day,
                                             unsigned char* hour, unsigned char* minute,
                                             unsigned char* second) {
    const std::uint32_t result = CKDWSDKMock::GetRealTimeClock(year, month, day, hour, minute, second);
    if (result == 0) {
        // The values are copied unconverted, so the year stays an offset from 2000: 24 stands for
        // 2024.
        unsigned char* const out[] = {year, month, day, hour, minute, second};
        for (int i = 0; i < 6; ++i)
            *out[i] = clock[i];
    }
    return result;
}

std::uint32_t CVideoCamera::GetIRIGTime(unsigned short* year, unsigned short* day, unsigned char* hour,
                                        unsigned char* minute, unsigned char* second,
                                        unsigned short* millisecond, unsigned short* microsecond) {
    const std::uint32_t result =
        CKDWSDKMock::GetIRIGTime(year, day, hour, minute, second, millisecond, microsecond);
    // irig holds all seven fields as unsigned short because the day of the year can pass 255. The
    // three clock fields are narrowed to a byte, so a scripted 300 would arrive as 44.
    if (result == 0) {
        *year = irig[0];
        *day = irig[1];
        *hour = static_cast<unsigned char>(irig[2]);
        *minute = static_cast<unsigned char>(irig[3]);
        *second = static_cast<unsigned char>(irig[4]);
        *millisecond = irig[5];
        *microsecond = irig[6];
    }
    return result;
}

std::uint32_t CVideoCamera::GetVideoOverlayUserDefinedFieldText(char* text, int size) {
    return Text(CKDWSDKMock::GetVideoOverlayUserDefinedFieldText(text, size), userText, text, size);
}

std::uint32_t CVideoCamera::ListPalettes(tyx::TArray<kdwSDirEntry>& list) {
    const std::uint32_t result = CKDWSDKMock::ListPalettes(list);
    if (result == 0) {
        // Clearing first makes the list equal to palettes, in the same order, whatever the caller
        // or the mock left in it. With no palettes scripted, success gives an empty list.
        list.clear();
        for (const std::string& name : palettes) {
            kdwSDirEntry entry;
            entry.name = name.c_str();
            list.Add(entry);
        }
    }
    return result;
}

std::uint32_t CVideoCamera::GetPalette(char* buffer, int size) {
    const std::uint32_t result = CKDWSDKMock::GetPalette(buffer, size);
    // A size of zero or less skips the fill, since a negative one would turn into a huge
    // std::size_t below. The result is still 0.
    if (result == 0 && size > 0) {
        // The filler leaves no stray zero behind the name. "Gray" in a buffer of 8 gives Gray, a
        // zero and three X, while in a buffer of 4 it gives the four letters and no zero at all,
        // so a reader has to stop at the size.
        std::memset(buffer, 'X', std::size_t(size));
        const std::size_t length = std::min(palette.size(), std::size_t(size));
        std::memcpy(buffer, palette.data(), length);
        // Without this test, a name as long as the buffer would put its zero one byte past the
        // end.
        if (length < std::size_t(size))
            buffer[length] = '\0';
    }
    return result;
}

// The reference to an array of exactly four keeps an array of another length, such as
// windowLimits, from compiling here. The result is passed through, so a getter can return this
// call directly.
std::uint32_t CVideoCamera::Four(std::uint32_t result, const unsigned short (&values)[4], unsigned short* a,
                                 unsigned short* b, unsigned short* c, unsigned short* d) {
    if (result == 0) {
        *a = values[0];
        *b = values[1];
        *c = values[2];
        *d = values[3];
    }
    return result;
}

bool CVideoController::IsZandor() {
    return zandor;
}

bool CVideoController::GetAvailablePresets(bool* flags, int count) {
    // The copy stops at the shorter of the two lengths. Asked for 6 flags with 4 scripted, it
    // leaves flags[4] and flags[5] as the caller set them.
    for (int i = 0; i < count && i < int(available.size()); ++i)
        flags[i] = available[std::size_t(i)];
    // A named failure changes only the answer, as the flags are already filled by then.
    return failures.count("GetAvailablePresets") == 0;
}

bool CVideoController::GetActivePreset(std::uint8_t& preset) {
    // On failure the caller's preset keeps its earlier value.
    if (failures.count("GetActivePreset"))
        return false;
    preset = activePreset;
    return true;
}

} // namespace tyx::cam::test
