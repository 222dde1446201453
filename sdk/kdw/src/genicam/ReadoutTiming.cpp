// The manufacturing setters that change the detector timing: the dead widths replace their
// constant once the camera took them, and the dead rows are read back as the camera's total,
// under the object lock, so that the clock arithmetic follows without a new Init. The getters and
// the other readout settings are rows of FeatureTable.inc and always read the camera.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"

#include "kdw/internal/Timing.h"

namespace {

// Writes one unsigned 32-bit value to a feature, widened without sign.
auto Writer(const GenICamPtr& genicam, const char* name) {
    return [genicam, name](unsigned int value) {
        return gicSetInt64(genicam, name, static_cast<long long>(value));
    };
}

auto TotalReader(const GenICamPtr& genicam) {
    return [genicam](unsigned int* total) { return gicGetUInt32(genicam, "MfgDeadRows", total); };
}

} // namespace

std::uint32_t CKDWSDKGenICam::SetMfgLineDeadWidth(unsigned int lineDeadWidth) {
    const Lock held(m_lock);
    return kdw::timing::SetDeadWidth(m_constants.lineDeadWidth, lineDeadWidth,
                                     Writer(m_genicam, "MfgLineDeadWidth"));
}

std::uint32_t CKDWSDKGenICam::SetMfgPreIntDeadWidth(unsigned int preIntegrationDeadWidth) {
    const Lock held(m_lock);
    return kdw::timing::SetDeadWidth(m_constants.preIntegrationDeadWidth, preIntegrationDeadWidth,
                                     Writer(m_genicam, "MfgPreIntegrationDeadWidth"));
}

std::uint32_t CKDWSDKGenICam::SetMfgPostIntDeadWidth(unsigned int postIntegrationDeadWidth) {
    const Lock held(m_lock);
    return kdw::timing::SetDeadWidth(m_constants.postIntegrationDeadWidth, postIntegrationDeadWidth,
                                     Writer(m_genicam, "MfgPostIntegrationDeadWidth"));
}

std::uint32_t CKDWSDKGenICam::SetMfgPreDeadRows(unsigned int preDeadRows) {
    const Lock held(m_lock);
    return kdw::timing::SetDeadRows(m_constants.deadRows, preDeadRows, Writer(m_genicam, "MfgPreDeadRows"),
                                    TotalReader(m_genicam));
}

std::uint32_t CKDWSDKGenICam::SetMfgPostDeadRows(unsigned int postDeadRows) {
    const Lock held(m_lock);
    return kdw::timing::SetDeadRows(m_constants.deadRows, postDeadRows, Writer(m_genicam, "MfgPostDeadRows"),
                                    TotalReader(m_genicam));
}
