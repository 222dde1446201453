// The factory calibrations: per-preset features name and switch the active calibration, the query
// features describe the calibration whose list position is written to "CalibrationQueryIndex", and
// a calibration's look-up table is a file of store 6 named by its tag. The tag and correction lists
// cost one exchange per calibration, so each is read once per object and kept; a failed read
// leaves its list to be read again, from the start, by the next call.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "kdw/internal/CalSteps.h"
#include "tyx/File.h"

#include <cstring>

namespace {

using kdw::internal::kFailed;
constexpr const char* kQueryIndex = "CalibrationQueryIndex";
constexpr std::size_t kMaxTagLength = 255;
constexpr int kTextSize = 256;

// Reads each index of the query from its minimum to its maximum, appending the text feature's value.
std::uint32_t ReadQueryList(const GenICamPtr& genicam, const char* feature, tyx::TArray<tyx::CString>& list) {
    list.clear();
    unsigned int minimum = 0;
    unsigned int maximum = 0;
    if (const std::uint32_t code = gicGetLimitsUInt32(genicam, kQueryIndex, &minimum, &maximum))
        return code;
    // Counted in 64 bits, so that a maximum of 0xFFFFFFFF still ends.
    for (std::uint64_t index = minimum; index <= maximum; ++index) {
        if (const std::uint32_t code = gicSetInt64(genicam, kQueryIndex, static_cast<long long>(index)))
            return code;
        tyx::CString text;
        if (const std::uint32_t code = gicGetString(genicam, feature, text))
            return code;
        list.push_back(std::move(text));
    }
    return 0;
}

template <class T> std::uint32_t ReadInt(const GenICamPtr& genicam, const char* name, T& field) {
    long long value = 0;
    const std::uint32_t code = gicGetInt64(genicam, name, &value);
    if (code == 0)
        field = static_cast<T>(value);
    return code;
}

// The description's float fields after the counts, in the order the camera is asked for them; the
// two orders are integers and sit between them.
struct SFloatRow {
    const char* feature;
    double kdwSCalInfo::*field;
};

using C = kdwSCalInfo;

constexpr SFloatRow kRanges[] = {
    {"CalibrationQueryMinTemp", &C::minTemp},
    {"CalibrationQueryMaxTemp", &C::maxTemp},
    {"CalibrationQueryMinRadiance", &C::minRad},
    {"CalibrationQueryMaxRadiance", &C::maxRad},
};

constexpr SFloatRow kCoefficients[] = {
    {"CalibrationQueryCoeff0", &C::C0},
    {"CalibrationQueryCoeff1", &C::C1},
    {"CalibrationQueryCoeff2", &C::C2},
    {"CalibrationQueryCoeff3", &C::C3},
    {"CalibrationQueryCoeff4", &C::C4},
    {"CalibrationQueryCoeff5", &C::C5},
    {"CalibrationQueryCoeff6", &C::C6},
    {"CalibrationQueryBandpassLow", &C::bandpassLow},
    // Spelled so on the camera.
    {"CalibrationQueryBahdpassHigh", &C::bandpassHigh},
};

constexpr SFloatRow kTempCoefficients[] = {
    {"CalibrationQueryTempCoeff0", &C::tempC0},
    {"CalibrationQueryTempCoeff1", &C::tempC1},
    {"CalibrationQueryTempCoeff2", &C::tempC2},
    {"CalibrationQueryTempCoeff3", &C::tempC3},
    {"CalibrationQueryTempCoeff4", &C::tempC4},
    {"CalibrationQueryTempCoeff5", &C::tempC5},
    {"CalibrationQueryTempCoeff6", &C::tempC6},
    {"CalibrationQueryR", &C::r},
    {"CalibrationQueryB", &C::b},
    {"CalibrationQueryF", &C::f},
    {"CalibrationQueryX", &C::atmX},
    {"CalibrationQueryA1", &C::atmAlpha1},
    {"CalibrationQueryA2", &C::atmAlpha2},
    {"CalibrationQueryB1", &C::atmBeta1},
    {"CalibrationQueryB2", &C::atmBeta2},
};

template <std::size_t N>
std::uint32_t ReadFloats(const GenICamPtr& genicam, const SFloatRow (&rows)[N], kdwSCalInfo& info) {
    for (const SFloatRow& row : rows)
        if (const std::uint32_t code = gicGetFlt64(genicam, row.feature, &(info.*row.field)))
            return code;
    return 0;
}

// Every field of the selected calibration after its tag, each stored as soon as it is read.
std::uint32_t ReadDescription(const GenICamPtr& genicam, bool unprefixedBoard, kdwSCalInfo& info) {
    if (const std::uint32_t code = gicGetString(genicam, "CalibrationQueryName", info.name, kTextSize))
        return code;
    if (const std::uint32_t code = gicGetString(genicam, "CalibrationQueryLens", info.lens, kTextSize))
        return code;
    if (const std::uint32_t code =
            gicGetString(genicam, "CalibrationQueryLensFilter", info.lensFilter, kTextSize))
        return code;
    if (const std::uint32_t code = ReadFloats(genicam, kRanges, info))
        return code;
    if (const std::uint32_t code = ReadInt(genicam, "CalibrationQueryMinCounts", info.minCounts))
        return code;
    if (const std::uint32_t code = ReadInt(genicam, "CalibrationQueryMaxCounts", info.maxCounts))
        return code;
    if (const std::uint32_t code = ReadInt(genicam, "CalibrationQueryOrder", info.order))
        return code;
    if (const std::uint32_t code = ReadFloats(genicam, kCoefficients, info))
        return code;
    if (const std::uint32_t code = ReadInt(genicam, "CalibrationQueryTempOrder", info.tempOrder))
        return code;
    if (const std::uint32_t code = ReadFloats(genicam, kTempCoefficients, info))
        return code;
    if (unprefixedBoard) {
        // This board's calibrations have no filter id, table or background value.
        info.filterID = 0x3F;
        info.lutSize = 0;
        info.bgValue = 0.0;
        return 0;
    }
    if (const std::uint32_t code = ReadInt(genicam, "CalibrationQueryFilterID", info.filterID))
        return code;
    if (const std::uint32_t code = gicGetUInt32(genicam, "CalibrationQueryLUTSize", &info.lutSize))
        return code;
    return gicGetFlt64(genicam, "CalibrationQueryBackgroundValue", &info.bgValue);
}

} // namespace

std::uint32_t CKDWSDKGenICam::GetOperatingTime(unsigned int* minutes) {
    const Lock held(m_lock);
    return gicGetUInt32(m_genicam, "OperatingTime", minutes);
}

std::uint32_t CKDWSDKGenICam::GetCalTag(unsigned char preset, char* buffer, int size) {
    const Lock held(m_lock);
    tyx::CString name = PresetText(preset);
    name += "CalibrationTag";
    return gicGetString(m_genicam, name.c_str(), buffer, size);
}

std::uint32_t CKDWSDKGenICam::LoadCal(unsigned char preset, const char* tag) {
    const Lock held(m_lock);
    const tyx::CString prefix = PresetText(preset);
    tyx::CString name = prefix;
    name += "CalibrationLoadTag";
    if (const std::uint32_t code = gicSetString(m_genicam, name.c_str(), tag))
        return code;
    name = prefix;
    name += "CalibrationLoad";
    return gicExecute(m_genicam, name.c_str(), true);
}

std::uint32_t CKDWSDKGenICam::UnloadCal(unsigned char preset) {
    const Lock held(m_lock);
    tyx::CString name = PresetText(preset);
    name += "CalibrationUnload";
    return gicExecute(m_genicam, name.c_str(), true);
}

std::uint32_t CKDWSDKGenICam::ReadCalTags() {
    const Lock held(m_lock);
    if (m_calTagsRead)
        return 0;
    if (const std::uint32_t code = ReadQueryList(m_genicam, "CalibrationQueryTag", m_calTags))
        return code;
    m_calTagsRead = true;
    return 0;
}

// Exact comparison, letter case included; the first equal tag wins.
std::uint32_t CKDWSDKGenICam::GetCalTagIndex(const char* tag, unsigned int* index) {
    const Lock held(m_lock);
    if (const std::uint32_t code = ReadCalTags())
        return code;
    if (tag == nullptr)
        return kFailed;
    for (std::size_t position = 0; position < m_calTags.size(); ++position) {
        if (m_calTags[position].compare(tag) == 0) {
            *index = static_cast<unsigned int>(position);
            return 0;
        }
    }
    return kFailed;
}

std::uint32_t CKDWSDKGenICam::SelectCal(const char* tag) {
    unsigned int index = 0;
    if (const std::uint32_t code = GetCalTagIndex(tag, &index))
        return code;
    return gicSetInt64(m_genicam, kQueryIndex, index);
}

std::uint32_t CKDWSDKGenICam::GetCalTags(tyx::TArray<tyx::CString>& tags) {
    const Lock held(m_lock);
    if (const std::uint32_t code = ReadCalTags())
        return code;
    tags = m_calTags;
    return 0;
}

std::uint32_t CKDWSDKGenICam::GetCalName(const char* tag, char* buffer, int size) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectCal(tag))
        return code;
    return gicGetString(m_genicam, "CalibrationQueryName", buffer, size);
}

// The file-access lock is taken before the back-end lock, as every file operation takes them, so
// that the table's download under both never waits on a thread that holds the file-access lock.
std::uint32_t CKDWSDKGenICam::GetCalInfo(const char* tag, kdwSCalInfo* info, bool withTables) {
    if (info == nullptr)
        return kFailed;
    const CFileAccessLock held(*this);
    const bool unprefixedBoard = m_boardType == kUnprefixedBoard;
    // The unprefixed board's calibrations carry no table: the description is complete without one.
    const bool tables = withTables && !unprefixedBoard;
    return kdw::backend::GetCalInfo(*this, tag, info, tables, [&](kdwSCalInfo* record) -> std::uint32_t {
        if (tag == nullptr || std::strlen(tag) > kMaxTagLength)
            return kFailed;
        std::memcpy(record->tag, tag, std::strlen(tag) + 1);
        if (const std::uint32_t code = SelectCal(tag))
            return code;
        return ReadDescription(m_genicam, unprefixedBoard, *record);
    });
}

std::uint32_t CKDWSDKGenICam::GetCalLookupTableSize(const char* tag, unsigned int* size) {
    const Lock held(m_lock);
    if (const std::uint32_t code = SelectCal(tag))
        return code;
    return gicGetUInt32(m_genicam, "CalibrationQueryLUTSize", size);
}

// Each step locks for itself; the size is checked against the capacity before anything moves.
std::uint32_t CKDWSDKGenICam::GetCalLookupTable(const char* tag, double* table1, double* table2,
                                                unsigned int capacity) {
    unsigned int entries = 0;
    if (const std::uint32_t code = kdw::backend::CalLookupTableEntries(*this, tag, capacity, &entries))
        return code;
    if (entries > 0 && (table1 == nullptr || table2 == nullptr))
        return kFailed;
    const tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    if (const std::uint32_t code = FileDownload(storeCalibrationLuts, tag, file, Progress()))
        return code;
    return kdw::backend::CopyCalLookupTables(file->data(), file->size(), entries, table1, table2);
}

std::uint32_t CKDWSDKGenICam::CalExists(const char* tag) {
    unsigned int index = 0;
    return GetCalTagIndex(tag, &index);
}

// The NUC name is compared exactly: no extension is added or removed, letter case counts.
std::uint32_t CKDWSDKGenICam::IsFactoryNUC(const char* nucName, bool* result) {
    const Lock held(m_lock);
    if (!m_factoryNucNamesRead) {
        if (const std::uint32_t code =
                ReadQueryList(m_genicam, "CalibrationQueryCorrection", m_factoryNucNames))
            return code;
        m_factoryNucNamesRead = true;
    }
    *result = false;
    if (nucName == nullptr)
        return 0;
    for (const tyx::CString& name : m_factoryNucNames)
        if (name.compare(nucName) == 0)
            *result = true;
    return 0;
}

std::uint32_t CKDWSDKGenICam::IsFactoryCalibrated(bool* result) {
    const Lock held(m_lock);
    return gicGetBool(m_genicam, "CalibrationIsFactoryCalibrated", result);
}
