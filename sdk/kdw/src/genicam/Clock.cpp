// The camera's time groups: the real-time clock, the IRIG time and the IRIG trigger time. A group
// is read by executing its latch command and then reading its fields, and written by writing its
// fields and then executing its commit command, both commands waited for. The fields are integers
// of mixed widths at the interface (8 and 16 bits), which the one-kind field rows of the feature
// table cannot carry; the clock's year is counted from 2000 and IRIG's year is optional.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"

#include <initializer_list>

namespace {

// One field read into a caller's output of 8 or 16 bits, which keeps the value's low bits.
class COutField {
public:
    COutField(const char* feature, unsigned char* out) : m_feature(feature), m_u8(out) {}
    COutField(const char* feature, unsigned short* out) : m_feature(feature), m_u16(out) {}
    std::uint32_t Read(const GenICamPtr& g) const {
        long long value = 0;
        const std::uint32_t code = gicGetInt64(g, m_feature, &value);
        if (code != 0)
            return code;
        if (m_u8)
            *m_u8 = static_cast<unsigned char>(value);
        else
            *m_u16 = static_cast<unsigned short>(value);
        return 0;
    }

private:
    const char* m_feature;
    unsigned char* m_u8 = nullptr;
    unsigned short* m_u16 = nullptr;
};

// One field written from a caller's unsigned argument, zero-extended.
struct SInField {
    const char* feature;
    long long value;
};

// Each field stored as soon as it is read; the first failure ends the run.
std::uint32_t ReadFields(const GenICamPtr& g, std::initializer_list<COutField> fields) {
    for (const COutField& field : fields)
        if (const std::uint32_t code = field.Read(g))
            return code;
    return 0;
}

// The fields in order, then the commit; a failed write skips the commit.
std::uint32_t WriteAndCommit(const GenICamPtr& g, std::initializer_list<SInField> fields,
                             const char* commit) {
    for (const SInField& field : fields)
        if (const std::uint32_t code = gicSetInt64(g, field.feature, field.value))
            return code;
    return gicExecute(g, commit, true);
}

constexpr long long kYearBase = 2000;

} // namespace

// The year is read first but stored last, only when every field was read: the caller then sees
// either a whole date's year or its own.
std::uint32_t CKDWSDKGenICam::GetRealTimeClock(unsigned char* year, unsigned char* month, unsigned char* day,
                                               unsigned char* hour, unsigned char* minute,
                                               unsigned char* second) {
    const Lock held(m_lock);
    if (const std::uint32_t code = gicExecute(m_genicam, "RTCRead", true))
        return code;
    long long fullYear = 0;
    if (const std::uint32_t code = gicGetInt64(m_genicam, "RTCYear", &fullYear))
        return code;
    if (const std::uint32_t code = ReadFields(m_genicam, {{"RTCMonth", month},
                                                          {"RTCDay", day},
                                                          {"RTCHour", hour},
                                                          {"RTCMinute", minute},
                                                          {"RTCSecond", second}}))
        return code;
    *year = static_cast<unsigned char>(static_cast<std::uint16_t>(fullYear) % 100);
    return 0;
}

std::uint32_t CKDWSDKGenICam::SetRealTimeClock(unsigned char year, unsigned char month, unsigned char day,
                                               unsigned char hour, unsigned char minute,
                                               unsigned char second) {
    const Lock held(m_lock);
    return WriteAndCommit(m_genicam,
                          {{"RTCYear", kYearBase + year},
                           {"RTCMonth", month},
                           {"RTCDay", day},
                           {"RTCHour", hour},
                           {"RTCMinute", minute},
                           {"RTCSecond", second}},
                          "RTCWrite");
}

// A camera without "IRIGYear" reports year 0.
std::uint32_t CKDWSDKGenICam::GetIRIGTime(unsigned short* year, unsigned short* dayOfYear,
                                          unsigned char* hour, unsigned char* minute, unsigned char* second,
                                          unsigned short* millisecond, unsigned short* microsecond) {
    const Lock held(m_lock);
    if (const std::uint32_t code = gicExecute(m_genicam, "IRIGRead", true))
        return code;
    if (gicExists(m_genicam, "IRIGYear")) {
        if (const std::uint32_t code = ReadFields(m_genicam, {{"IRIGYear", year}}))
            return code;
    } else {
        *year = 0;
    }
    return ReadFields(m_genicam, {{"IRIGDay", dayOfYear},
                                  {"IRIGHour", hour},
                                  {"IRIGMinute", minute},
                                  {"IRIGSecond", second},
                                  {"IRIGMillisecond", millisecond},
                                  {"IRIGMicrosecond", microsecond}});
}

// A camera without "IRIGYear" takes the rest of the time; the year argument is then ignored.
std::uint32_t CKDWSDKGenICam::SetIRIGTime(unsigned short year, unsigned short dayOfYear, unsigned char hour,
                                          unsigned char minute, unsigned char second,
                                          unsigned short millisecond, unsigned short microsecond) {
    const Lock held(m_lock);
    if (gicExists(m_genicam, "IRIGYear")) {
        if (const std::uint32_t code = gicSetInt64(m_genicam, "IRIGYear", year))
            return code;
    }
    return WriteAndCommit(m_genicam,
                          {{"IRIGDay", dayOfYear},
                           {"IRIGHour", hour},
                           {"IRIGMinute", minute},
                           {"IRIGSecond", second},
                           {"IRIGMillisecond", millisecond},
                           {"IRIGMicrosecond", microsecond}},
                          "IRIGWrite");
}

std::uint32_t CKDWSDKGenICam::GetIRIGTriggerTime(unsigned short* dayOfYear, unsigned char* hour,
                                                 unsigned char* minute, unsigned char* second,
                                                 unsigned short* millisecond, unsigned short* microsecond) {
    const Lock held(m_lock);
    if (const std::uint32_t code = gicExecute(m_genicam, "TriggerIRIGRead", true))
        return code;
    return ReadFields(m_genicam, {{"TriggerIRIGDay", dayOfYear},
                                  {"TriggerIRIGHour", hour},
                                  {"TriggerIRIGMinute", minute},
                                  {"TriggerIRIGSecond", second},
                                  {"TriggerIRIGMillisecond", millisecond},
                                  {"TriggerIRIGMicrosecond", microsecond}});
}

std::uint32_t CKDWSDKGenICam::SetIRIGTriggerTime(unsigned short dayOfYear, unsigned char hour,
                                                 unsigned char minute, unsigned char second,
                                                 unsigned short millisecond, unsigned short microsecond) {
    const Lock held(m_lock);
    return WriteAndCommit(m_genicam,
                          {{"TriggerIRIGDay", dayOfYear},
                           {"TriggerIRIGHour", hour},
                           {"TriggerIRIGMinute", minute},
                           {"TriggerIRIGSecond", second},
                           {"TriggerIRIGMillisecond", millisecond},
                           {"TriggerIRIGMicrosecond", microsecond}},
                          "TriggerIRIGWrite");
}
