// The recorder operations with rules of their own: the recorder's presence, the movie count and
// the movie query. The recorder's plain values and commands are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

namespace gic = tyx::cam::gic;

namespace {

using kdw::internal::kFailed;

} // namespace

// A recorder that is missing, not a Boolean or not available now reads as absent. A look-up or an
// availability question that throws means the node map cannot be asked: that is a failure, with
// the output untouched, not an absent recorder.
std::uint32_t CKDWSDKGenICam::GetSsdPresent(bool* present) {
    const Lock held(m_lock);
    if (!m_genicam)
        return kFailed;
    bool available = false;
    try {
        const auto feature = tyx::dynamic_pointer_cast<gic::IBoolean>(m_genicam->feature("SSDPresent"));
        available = feature && feature->isAvailable();
    } catch (...) {
        return kFailed;
    }
    if (!available) {
        *present = false;
        return 0;
    }
    return gicGetBool(m_genicam, "SSDPresent", present);
}

// The camera gives the highest movie index: -1 on an empty drive, so the count wraps to 0.
std::uint32_t CKDWSDKGenICam::GetSsdMovieCount(unsigned int* count) {
    const Lock held(m_lock);
    long long highest = 0;
    const std::uint32_t code = gicGetInt64(m_genicam, "SSDMovieQueryIndexMax", &highest);
    if (code == 0)
        *count = static_cast<unsigned int>(highest) + 1u;
    return code;
}

namespace {

// One numeric result of the movie query: read as an integer (through gicGetUInt32 where the
// description keeps 32 bits) and stored, cut to its member's width, as soon as it is read. The
// stores name the members directly: the IRIG times are packed, so no typed pointer or member
// pointer to their fields may be formed.
struct SMovieField {
    const char* feature;
    bool uint32;
    void (*store)(kdwSSsdMovieInfo& info, long long value);
};

#define KDW_MOVIE_STORE(member, type)                                                                        \
    [](kdwSSsdMovieInfo& i, long long v) { i.member = static_cast<type>(v); }

// In the order the query's results are read, after the name.
const SMovieField kMovieFields[] = {
    {"SSDMovieQueryNumber", true, KDW_MOVIE_STORE(number, std::uint32_t)},
    {"SSDMovieQueryWidth", false, KDW_MOVIE_STORE(width, std::uint16_t)},
    {"SSDMovieQueryHeight", false, KDW_MOVIE_STORE(height, std::uint16_t)},
    {"SSDMovieQueryNumFrames", true, KDW_MOVIE_STORE(numFrames, std::uint32_t)},
    {"SSDMovieQueryStartDay", false, KDW_MOVIE_STORE(startTime.day, std::uint16_t)},
    {"SSDMovieQueryStartHour", false, KDW_MOVIE_STORE(startTime.hour, std::uint8_t)},
    {"SSDMovieQueryStartMinute", false, KDW_MOVIE_STORE(startTime.minute, std::uint8_t)},
    {"SSDMovieQueryStartSecond", false, KDW_MOVIE_STORE(startTime.second, std::uint8_t)},
    {"SSDMovieQueryStartMillisecond", false, KDW_MOVIE_STORE(startTime.millisecond, std::uint16_t)},
    {"SSDMovieQueryStartMicrosecond", false, KDW_MOVIE_STORE(startTime.microsecond, std::uint16_t)},
    {"SSDMovieQueryEndDay", false, KDW_MOVIE_STORE(endTime.day, std::uint16_t)},
    {"SSDMovieQueryEndHour", false, KDW_MOVIE_STORE(endTime.hour, std::uint8_t)},
    {"SSDMovieQueryEndMinute", false, KDW_MOVIE_STORE(endTime.minute, std::uint8_t)},
    {"SSDMovieQueryEndSecond", false, KDW_MOVIE_STORE(endTime.second, std::uint8_t)},
    {"SSDMovieQueryEndMillisecond", false, KDW_MOVIE_STORE(endTime.millisecond, std::uint16_t)},
    {"SSDMovieQueryEndMicrosecond", false, KDW_MOVIE_STORE(endTime.microsecond, std::uint16_t)},
};

#undef KDW_MOVIE_STORE

std::uint32_t ReadField(GenICamPtr g, const SMovieField& field, kdwSSsdMovieInfo& info) {
    long long value = 0;
    std::uint32_t code = 0;
    if (field.uint32) {
        unsigned int low = 0;
        code = gicGetUInt32(g, field.feature, &low);
        value = low;
    } else {
        code = gicGetInt64(g, field.feature, &value);
    }
    if (code == 0)
        field.store(info, value);
    return code;
}

} // namespace

// Selects the movie, runs the query and reads its results under one hold of the lock, so that no
// other operation selects another movie in between. A query the camera reports as unsuccessful
// leaves the description untouched.
std::uint32_t CKDWSDKGenICam::GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) {
    const Lock held(m_lock);
    if (const std::uint32_t code =
            gicSetInt64(m_genicam, "SSDMovieQueryIndex", static_cast<long long>(index)))
        return code;
    if (const std::uint32_t code = gicExecute(m_genicam, "SSDMovieQueryExecute", true))
        return code;
    bool succeeded = false;
    if (const std::uint32_t code = gicGetBool(m_genicam, "SSDMovieQueryStatus", &succeeded))
        return code;
    if (!succeeded)
        return kFailed;
    // The name only when it fits with its terminator; otherwise it and every later field stay.
    if (const std::uint32_t code =
            gicGetString(m_genicam, "SSDMovieQueryName", info->name, static_cast<int>(sizeof info->name)))
        return code;
    for (const SMovieField& field : kMovieFields)
        if (const std::uint32_t code = ReadField(m_genicam, field, *info))
            return code;
    return 0;
}
