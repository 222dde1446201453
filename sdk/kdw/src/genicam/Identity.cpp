// The identity and status operations with rules of their own: the serial number and model with
// their fall-back features, the board type read from the camera on every call, the main
// application's version, the component list and the event queue. The plain type codes, their
// manufacturing setters and the reboot command are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include <climits>
#include <cstdint>

namespace gic = tyx::cam::gic;

namespace {

using kdw::internal::kFailed;
constexpr std::uint32_t kUnknownType = 167;
// The board type that IsKDW2 reports.
constexpr long long kKdw2Board = 1;

// The text of the first feature that can be read, into the caller's buffer; when none can, the
// last read's code with the buffer untouched.
template <std::size_t N>
std::uint32_t FirstText(const GenICamPtr& genicam, const char* const (&names)[N], char* buffer, int size) {
    tyx::CString text;
    std::uint32_t code = kFailed;
    for (const char* name : names)
        if ((code = gicGetString(genicam, name, text)) == 0)
            return gicCopyText(text, buffer, size);
    return code;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One decimal integer as a "%d" conversion reads it (white space, an optional sign, at least one
// digit), moving text past it. False for no digits and for a number outside int: the camera's
// text is not trusted to be in range.
bool ReadInt(const char*& text, int* value) {
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    // Accumulated as a negative number, so that INT_MIN itself fits.
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (!negative && magnitude > INT_MAX)
        return false;
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    text = p;
    return true;
}

// Four integers separated by single dots, as "%d.%d.%d.%d" takes them; anything after the fourth
// is ignored.
bool ReadVersion(const char* text, int (&numbers)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && *text++ != '.')
            return false;
        if (!ReadInt(text, &numbers[i]))
            return false;
    }
    return true;
}

} // namespace

std::uint32_t CKDWSDKGenICam::GetCameraSN(char* buffer, int size) {
    const Lock held(m_lock);
    static constexpr const char* kNames[] = {"CameraSerial", "DeviceSerialNumber", "DeviceID"};
    return FirstText(m_genicam, kNames, buffer, size);
}

std::uint32_t CKDWSDKGenICam::GetCameraModel(char* buffer, int size) {
    const Lock held(m_lock);
    static constexpr const char* kNames[] = {"CameraModel", "DeviceModelName"};
    return FirstText(m_genicam, kNames, buffer, size);
}

// Read from the camera on every call: the board Init kept only decides the feature names.
std::uint32_t CKDWSDKGenICam::GetBoardType(unsigned char* boardType) {
    const Lock held(m_lock);
    long long value = 0;
    const std::uint32_t code = gicGetEnumValue(m_genicam, "BoardType", &value);
    if (code == 0)
        *boardType = static_cast<unsigned char>(value);
    return code;
}

std::uint32_t CKDWSDKGenICam::IsKDW2(bool* answer) {
    const Lock held(m_lock);
    long long value = 0;
    const std::uint32_t code = gicGetEnumValue(m_genicam, "BoardType", &value);
    if (code == 0)
        *answer = static_cast<std::uint16_t>(value) == kKdw2Board;
    return code;
}

// The third number of the text is a build counter the SDK does not report; the fourth is its build.
std::uint32_t CKDWSDKGenICam::GetMainAppVersion(unsigned short* major, unsigned short* minor,
                                                unsigned short* build) {
    const Lock held(m_lock);
    if (const std::uint32_t code = gicSetEnumValue(m_genicam, "ComponentInfoSelector", "AppCore_Version"))
        return code;
    tyx::CString text;
    if (const std::uint32_t code = gicGetString(m_genicam, "ComponentInfo", text))
        return code;
    int numbers[4] = {};
    if (!ReadVersion(text.c_str(), numbers))
        return kUnknownType;
    *major = static_cast<unsigned short>(numbers[0]);
    *minor = static_cast<unsigned short>(numbers[1]);
    *build = static_cast<unsigned short>(numbers[3]);
    return 0;
}

// The node map is asked directly, once per step: an entry whose value cannot be had is listed as
// "Error", and any other exception (of whatever type, the list's own growth included) ends the
// list with the failure and what was appended so far.
std::uint32_t CKDWSDKGenICam::GetCameraExtraInfo(tyx::TArray<kdwSInfoEntry>& entries) {
    const Lock held(m_lock);
    entries.clear();
    try {
        const auto selector =
            tyx::dynamic_pointer_cast<gic::IEnum>(m_genicam->feature("ComponentInfoSelector"));
        const auto info = tyx::dynamic_pointer_cast<gic::IString>(m_genicam->feature("ComponentInfo"));
        if (!selector || !info)
            return kFailed;
        for (std::uint32_t index = 0; index < selector->entryCount(); ++index) {
            const auto entry = selector->entry(index);
            if (!entry || !entry->isAvailable())
                continue;
            kdwSInfoEntry item;
            item.name = entry->name();
            try {
                selector->setValueString(item.name.c_str());
                item.value = info->value();
            } catch (...) {
                item.value = "Error";
            }
            entries.push_back(item);
        }
    } catch (...) {
        return kFailed;
    }
    return 0;
}

// Events 1 and 2 mean the lens control type may have changed; the flag is raised for whoever asks
// next, and its write does not decide the answer.
std::uint32_t CKDWSDKGenICam::ReadEventQueue(kdwEEventType* event) {
    const Lock held(m_lock);
    if (!gicIsAvailable(m_genicam, "EventQueue")) {
        *event = 0;
        return 0;
    }
    unsigned int value = 0;
    if (const std::uint32_t code = gicGetUInt32(m_genicam, "EventQueue", &value))
        return code;
    if (value == 1 || value == 2)
        gicSetBool(m_genicam, "LensControlTypeChanged", true);
    *event = value;
    return 0;
}
