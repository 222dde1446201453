// The recorder operations with rules of their own: the recorder's presence, the movie count and
// the movie query. The recorder's plain values and commands are rows of FeatureTable.inc.
#include "FeatureKinds.h"
#include "KDWSDKGenICam.h"

#include <cstring>

namespace gic = tyx::cam::gic;

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;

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

// One result field of the movie query, stored into its member as soon as it is read.
struct SMovieField {
    const char* feature;
    std::uint32_t (*read)(GenICamPtr g, const char* name, kdwSSsdMovieInfo& info);
};

template <class K, class T, T kdwSSsdMovieInfo::*member>
std::uint32_t ReadInto(GenICamPtr g, const char* name, kdwSSsdMovieInfo& info) {
    return K::Read(g, name, &(info.*member));
}

template <class K, class T, T kdwSIRIG::*member, kdwSIRIG kdwSSsdMovieInfo::*time>
std::uint32_t ReadTime(GenICamPtr g, const char* name, kdwSSsdMovieInfo& info) {
    return K::Read(g, name, &(info.*time.*member));
}

std::uint32_t ReadName(GenICamPtr g, const char* name, kdwSSsdMovieInfo& info) {
    return gicGetString(g, name, info.name, static_cast<int>(sizeof info.name));
}

using kdw::genicam::SInteger;
using kdw::genicam::SUInt32;
using U8 = SInteger<std::uint8_t>;
using U16 = SInteger<std::uint16_t>;

// In the order the query's results are read.
const SMovieField kMovieFields[] = {
    {"SSDMovieQueryName", ReadName},
    {"SSDMovieQueryNumber", ReadInto<SUInt32, std::uint32_t, &kdwSSsdMovieInfo::number>},
    {"SSDMovieQueryWidth", ReadInto<U16, std::uint16_t, &kdwSSsdMovieInfo::width>},
    {"SSDMovieQueryHeight", ReadInto<U16, std::uint16_t, &kdwSSsdMovieInfo::height>},
    {"SSDMovieQueryNumFrames", ReadInto<SUInt32, std::uint32_t, &kdwSSsdMovieInfo::numFrames>},
    {"SSDMovieQueryStartDay", ReadTime<U16, std::uint16_t, &kdwSIRIG::day, &kdwSSsdMovieInfo::startTime>},
    {"SSDMovieQueryStartHour", ReadTime<U8, std::uint8_t, &kdwSIRIG::hour, &kdwSSsdMovieInfo::startTime>},
    {"SSDMovieQueryStartMinute", ReadTime<U8, std::uint8_t, &kdwSIRIG::minute, &kdwSSsdMovieInfo::startTime>},
    {"SSDMovieQueryStartSecond", ReadTime<U8, std::uint8_t, &kdwSIRIG::second, &kdwSSsdMovieInfo::startTime>},
    {"SSDMovieQueryStartMillisecond",
     ReadTime<U16, std::uint16_t, &kdwSIRIG::millisecond, &kdwSSsdMovieInfo::startTime>},
    {"SSDMovieQueryStartMicrosecond",
     ReadTime<U16, std::uint16_t, &kdwSIRIG::microsecond, &kdwSSsdMovieInfo::startTime>},
    {"SSDMovieQueryEndDay", ReadTime<U16, std::uint16_t, &kdwSIRIG::day, &kdwSSsdMovieInfo::endTime>},
    {"SSDMovieQueryEndHour", ReadTime<U8, std::uint8_t, &kdwSIRIG::hour, &kdwSSsdMovieInfo::endTime>},
    {"SSDMovieQueryEndMinute", ReadTime<U8, std::uint8_t, &kdwSIRIG::minute, &kdwSSsdMovieInfo::endTime>},
    {"SSDMovieQueryEndSecond", ReadTime<U8, std::uint8_t, &kdwSIRIG::second, &kdwSSsdMovieInfo::endTime>},
    {"SSDMovieQueryEndMillisecond",
     ReadTime<U16, std::uint16_t, &kdwSIRIG::millisecond, &kdwSSsdMovieInfo::endTime>},
    {"SSDMovieQueryEndMicrosecond",
     ReadTime<U16, std::uint16_t, &kdwSIRIG::microsecond, &kdwSSsdMovieInfo::endTime>},
};

} // namespace

// Selects the movie, runs the query and reads its results under one hold of the lock, so that no
// other operation selects another movie in between. A query the camera reports as unsuccessful
// leaves the description untouched.
std::uint32_t CKDWSDKGenICam::GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SUInt32::Write(m_genicam, "SSDMovieQueryIndex", index))
        return code;
    if (const std::uint32_t code = gicExecute(m_genicam, "SSDMovieQueryExecute", true))
        return code;
    bool succeeded = false;
    if (const std::uint32_t code = gicGetBool(m_genicam, "SSDMovieQueryStatus", &succeeded))
        return code;
    if (!succeeded)
        return kFailed;
    for (const SMovieField& field : kMovieFields)
        if (const std::uint32_t code = field.read(m_genicam, field.feature, *info))
            return code;
    return 0;
}
