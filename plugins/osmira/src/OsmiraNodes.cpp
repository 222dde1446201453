// The Osmira controller's operations that each read or write one camera node, as one table, the
// text reads and writes they share, and the NUC calibration cache.
#include "OsmiraAccess.h"

namespace tyx::cam {

bool COsmiraController::Read(const char* path, tyx::CString& text) {
    char* read = nullptr;
    const int code = m_api.getString(mTree, path, &read);
    if (code == reserrOk && read)
        text = read;
    if (read)
        m_api.freeString(&read);
    return code == reserrOk;
}

bool COsmiraController::Write(const char* path, const char* text) {
    return m_api.setString(mTree, path, text ? text : "", true) == reserrOk;
}

bool COsmiraController::LongTrigger(const char* path) {
    m_api.setTimeout(mTree, kLongRequestTimeoutMs);
    const bool done = Write(path, true);
    m_api.setTimeout(mTree, kRequestTimeoutMs);
    return done;
}

// The one-node operations: GET(operation, value type, node), SET(operation, value type, node),
// TRIGGER(operation, node) writes true, LONG(operation, node) writes true with the long time-out.
// clang-format off
#define TYX_OSMIRA_NODE_OPERATIONS(GET, SET, TRIGGER, LONG)                                                  \
    SET(SayHello, bool, REG_HEART_BEAT)                                                                      \
    GET(GetSerialNumber, tyx::CString, REG_SERIAL_NUMBER)                                                    \
    GET(GetCameraName, tyx::CString, REG_CAMERA_NAME)                                                        \
    GET(GetSWVersion, tyx::CString, REG_VERSION_SW)                                                          \
    GET(GetFPGA1HW, tyx::CString, REG_VERSION_HW_FPGA_1)                                                     \
    GET(GetFPGA2HW, tyx::CString, REG_VERSION_HW_FPGA_2)                                                     \
    GET(GetFPGAMotorsHW, tyx::CString, REG_VERSION_HW_MOTORS)                                                \
    GET(GetFPGADigitiHW, tyx::CString, REG_VERSION_HW_DIGI)                                                  \
    GET(GetDetectorManufacturer, tyx::CString, REG_INF_DETECTOR_MANUFACTURER)                                \
    GET(GetDetectorName, tyx::CString, REG_INF_DETECTOR_NAME)                                                \
    GET(GetPixelClock, double, REG_INF_DETECTOR_PIXEL_CLOCK)                                                 \
    GET(GetFPATemp, tyx::CString, REG_FPA_TEMP)                                                              \
    GET(GetLensTemperature, double, REG_LENS_TEMP)                                                           \
    GET(GetWheelTemperature, double, REG_WHEEL_TEMP)                                                         \
    GET(GetFanTemperature1, tyx::CString, REG_FAN_TEMP1)                                                     \
    GET(GetFanTemperature2, tyx::CString, REG_FAN_TEMP2)                                                     \
    GET(GetStatMaxDL, int, REG_STATS_MAX_DL)                                                                 \
    GET(GetStatMinDL, int, REG_STATS_MIN_DL)                                                                 \
    GET(GetStatAvgDL, int, REG_STATS_AVG_DL)                                                                 \
    GET(GetStatStdDevDL, int, REG_STATS_STDEV_DL)                                                            \
    GET(GetFrameRate, double, REG_FRAME_RATE)                                                                \
    SET(SetFrameRate, double, REG_FRAME_RATE)                                                                \
    GET(GetMaxFrameRate, double, REG_FRAME_RATE_MAX)                                                         \
    GET(GetAdaptFrameRate, bool, REG_DETECTOR_ADAPT_FRAMERATE)                                               \
    SET(SetAdaptFrameRate, bool, REG_DETECTOR_ADAPT_FRAMERATE)                                               \
    SET(SetNumFramesPerPacket, unsigned short, REG_PACKET)                                                   \
    SET(SetRecordingState, bool, REG_RECORD_STARTED)                                                         \
    TRIGGER(TryAutoSelectRangeConfFromCamera, REG_AUTO_CHANGE_RANGE_FROM_CONF_SHOT)                          \
    SET(SetAutoSelectRangeConfFromCameraEnable, bool, REG_AUTO_CHANGE_RANGE_FROM_CONF_ENABLE)                \
    GET(IsAutoSelectRangeConfFromCameraEnable, bool, REG_AUTO_CHANGE_RANGE_FROM_CONF_ENABLE)                 \
    SET(SetSynchronizeFilter, bool, REG_AUTO_CHANGE_FILTER_FROM_RANGE)                                       \
    GET(GetSynchronizeFilter, bool, REG_AUTO_CHANGE_FILTER_FROM_RANGE)                                       \
    GET(GetAutoSelectionResult, int, REG_AUTO_CHANGE_RANGE_FROM_CONF_WARNING)                                \
    LONG(StartAutoExposure, REG_START_AE)                                                                    \
    GET(GetFrameSyncSource, EFrameSyncSource, REG_SYNC_MODE)                                                 \
    SET(SetFrameSyncSource, EFrameSyncSource, REG_SYNC_MODE)                                                 \
    GET(GetSyncOutSource, ESyncOutSource, REG_SYNC_OUT)                                                      \
    SET(SetSyncOutSource, ESyncOutSource, REG_SYNC_OUT)                                                      \
    GET(GetSyncInDelay, double, REG_SYNC_DELAY)                                                              \
    SET(SetSyncInDelay, double, REG_SYNC_DELAY)                                                              \
    GET(GetSyncOutInvert, bool, REG_SYNC_OUT_INVERT)                                                         \
    SET(SetSyncOutInvert, bool, REG_SYNC_OUT_INVERT)                                                         \
    GET(GetSyncInMeasuredFrameRate, double, REG_SYNC_MEASURED_FRAME_RATE)                                    \
    GET(GetSyncImpedance, ESyncImpedance, REG_SYNC_IMPEDANCE)                                                \
    SET(SetSyncImpedance, ESyncImpedance, REG_SYNC_IMPEDANCE)                                                \
    GET(GetSyncInError, tyx::CString, REG_SYNC_IN_ERROR)                                                     \
    GET(GetLFGActivation, bool, REG_LFG_ACTIVATION)                                                          \
    SET(SetLFGActivation, bool, REG_LFG_ACTIVATION)                                                          \
    GET(GetLFGFrequency, double, REG_LFG_FREQUENCY)                                                          \
    SET(SetLFGFrequency, double, REG_LFG_FREQUENCY)                                                          \
    GET(GetLFGPhase, double, REG_LFG_PHASE)                                                                  \
    SET(SetLFGPhase, double, REG_LFG_PHASE)                                                                  \
    GET(GetLFGSignal, ELFGSignalType, REG_LFG_SIGNAL)                                                        \
    SET(SetLFGSignal, ELFGSignalType, REG_LFG_SIGNAL)                                                        \
    GET(GetRemoteAction, ERemoteAction, REG_REMOTE_ACTION)                                                   \
    SET(SetRemoteAction, ERemoteAction, REG_REMOTE_ACTION)                                                   \
    GET(GetLCDOrientationLocked, bool, REG_LCD_LOCK_ORIENTATION)                                             \
    SET(SetLCDOrientationLocked, bool, REG_LCD_LOCK_ORIENTATION)                                             \
    GET(GetBypassPowerButton, bool, REG_POWER_BUTTON)                                                        \
    SET(SetBypassPowerButton, bool, REG_POWER_BUTTON)                                                        \
    GET(GetWifiEnable, bool, REG_WLAN_WIFI_ENABLE)                                                           \
    SET(SetWifiEnable, bool, REG_WLAN_WIFI_ENABLE)                                                           \
    GET(GetWifiMode, EWifiMode, REG_WLAN_PROFILE_MODE)                                                       \
    SET(SetWifiMode, EWifiMode, REG_WLAN_PROFILE_MODE)                                                       \
    GET(GetWifiSSID, tyx::CString, REG_WLAN_PROFILE_SSID)                                                    \
    SET(SetWifiSSID, char const*, REG_WLAN_PROFILE_SSID)                                                     \
    GET(GetWifiAuthentication, EWifiAuth, REG_WLAN_PROFILE_AUTHENTICATION)                                   \
    SET(SetWifiAuthentication, EWifiAuth, REG_WLAN_PROFILE_AUTHENTICATION)                                   \
    GET(GetWifiEncryption, EWifiEncryption, REG_WLAN_PROFILE_ENCRYPTION)                                     \
    SET(SetWifiEncryption, EWifiEncryption, REG_WLAN_PROFILE_ENCRYPTION)                                     \
    GET(GetWifiKey, tyx::CString, REG_WLAN_PROFILE_KEY)                                                      \
    SET(SetWifiKey, char const*, REG_WLAN_PROFILE_KEY)                                                       \
    GET(GetWifiUseDHCP, bool, REG_WLAN_PROFILE_DHCP)                                                         \
    SET(SetWifiUseDHCP, bool, REG_WLAN_PROFILE_DHCP)                                                         \
    GET(GetWifiAdHocAddress, tyx::CString, REG_WLAN_PROFILE_ADDRESS)                                         \
    SET(SetWifiAdHocAddress, char const*, REG_WLAN_PROFILE_ADDRESS)                                          \
    GET(GetWifiInfraAddress, tyx::CString, REG_WLAN_PROFILE_INFRAIP)                                         \
    SET(SetWifiInfraAddress, char const*, REG_WLAN_PROFILE_INFRAIP)                                          \
    GET(GetWifiNetmask, tyx::CString, REG_WLAN_PROFILE_NETMASK)                                              \
    SET(SetWifiNetmask, char const*, REG_WLAN_PROFILE_NETMASK)                                               \
    GET(GetWifiGateway, tyx::CString, REG_WLAN_PROFILE_GATEWAY)                                              \
    SET(SetWifiGateway, char const*, REG_WLAN_PROFILE_GATEWAY)                                               \
    GET(GetWifiReconnect, bool, REG_WLAN_PROFILE_RECONNECT)                                                  \
    SET(SetWifiReconnect, bool, REG_WLAN_PROFILE_RECONNECT)                                                  \
    GET(GetNucCount, unsigned int, REG_NUC_COUNT)                                                            \
    GET(GetChannelCount, unsigned char, REG_PRESET_ACTIVE_COUNT)                                             \
    SET(SetChannelCount, unsigned char, REG_PRESET_ACTIVE_COUNT)                                             \
    TRIGGER(CommitChannelTable, REG_PRESET_ORDER_COMMIT)                                                     \
    GET(GetImagePacket, unsigned short, REG_PACKET)                                                          \
    GET(GetCameraLinkMode, ECameraLinkMode, REG_CAMLINK_MODE)                                                \
    GET(GetIntegrationMode, EIntegrationMode, REG_DETECTOR_INTEGRATION_MODE)                                 \
    LONG(DoNucOnePoint, REG_NUC_PROCESS_ONE_POINT)                                                           \
    LONG(DoNucTwoPointSourceOne, REG_NUC_PROCESS_TWO_POINT)                                                  \
    LONG(DoNucTwoPointSourceTwo, REG_NUC_PROCESS_TWO_POINT)                                                  \
    LONG(DoNucRestore, REG_NUC_RESTORE_NUC)                                                                  \
    GET(GetNucStep, int, REG_NUC_STEPBB)                                                                     \
    GET(GetNucDone, bool, REG_NUC_DONE)                                                                      \
    GET(GetLensId, int, REG_LENS_ID)                                                                         \
    GET(GetLensName, tyx::CString, REG_LENS_NAME)                                                            \
    GET(GetLensImageRotation, bool, REG_LENS_IMAGE_ROTATION)                                                 \
    GET(GetFocusAvailable, bool, REG_USM_PRESENT)                                                            \
    GET(GetAutoFocusAvailable, bool, REG_CAPS_AUTO_FOCUS)                                                    \
    GET(GetFocusSpeed, int, REG_USM_SPEED)                                                                   \
    SET(SetFocusSpeed, int, REG_USM_SPEED)                                                                   \
    TRIGGER(DoAutoFocus, REG_USM_START_AF)                                                                   \
    GET(GetFilterCount, unsigned char, REG_WHEEL_FILTER_COUNT)                                               \
    GET(GetCurrentFilter, unsigned char, REG_WHEEL_CURRENT_FILTER)                                           \
    SET(SetCurrentFilter, unsigned char, REG_WHEEL_CURRENT_FILTER)                                           \
    GET(GetFilterWheelStatus, tyx::CString, REG_WHEEL_CURRENT_FILTER_STATUS)
// clang-format on

#define TYX_OSMIRA_DEFINE_GET(name, T, node)                                                                 \
    bool COsmiraController::name(T& value) {                                                                 \
        return Read(node, value);                                                                            \
    }
#define TYX_OSMIRA_DEFINE_SET(name, T, node)                                                                 \
    bool COsmiraController::name(T value) {                                                                  \
        return Write(node, value);                                                                           \
    }
#define TYX_OSMIRA_DEFINE_TRIGGER(name, node)                                                                \
    bool COsmiraController::name() {                                                                         \
        return Write(node, true);                                                                            \
    }
#define TYX_OSMIRA_DEFINE_LONG(name, node)                                                                   \
    bool COsmiraController::name() {                                                                         \
        return LongTrigger(node);                                                                            \
    }
TYX_OSMIRA_NODE_OPERATIONS(TYX_OSMIRA_DEFINE_GET, TYX_OSMIRA_DEFINE_SET, TYX_OSMIRA_DEFINE_TRIGGER,
                           TYX_OSMIRA_DEFINE_LONG)
#undef TYX_OSMIRA_DEFINE_GET
#undef TYX_OSMIRA_DEFINE_SET
#undef TYX_OSMIRA_DEFINE_TRIGGER
#undef TYX_OSMIRA_DEFINE_LONG

// The flips: the horizontal node first; its failure stops the operation.
bool COsmiraController::GetFlip(bool& horizontal, bool& vertical) {
    return Read(REG_DET_FLIP_H, horizontal) && Read(REG_DET_FLIP_V, vertical);
}

bool COsmiraController::SetFlip(bool horizontal, bool vertical) {
    return Write(REG_DET_FLIP_H, horizontal) && Write(REG_DET_FLIP_V, vertical);
}

// NUCs, channels and tables that the connection reads; numbered from 0 here, from 1 in the tree.
bool COsmiraController::GetNucName(unsigned int nuc, tyx::CString& name) {
    return Read(osmira::NucPath(nuc, REG_NAME).c_str(), name);
}

bool COsmiraController::GetChannelTable(unsigned char channel, unsigned char& table) {
    unsigned char number = 0;
    if (!Read(osmira::ChannelPath(channel).c_str(), number))
        return false;
    table = static_cast<unsigned char>(number - 1);
    return true;
}

bool COsmiraController::GetTableNuc(unsigned char table, tyx::CString& name) {
    return Read(osmira::TablePath(table, REG_PRESET_NUC).c_str(), name);
}

bool COsmiraController::GetTableIntegration(unsigned char table, float& time) {
    return Read(osmira::TablePath(table, REG_PRESET_TI).c_str(), time);
}

bool COsmiraController::GetTableIntegration(unsigned char table, double& time) {
    return Read(osmira::TablePath(table, REG_PRESET_TI).c_str(), time);
}

// The calibration cache of one NUC. A block that cannot be read hands out zeros and is asked for
// again next time; a NUC without calibration ("calib.exist" false) hands out zeros for good.
bool COsmiraController::GetNucCalibRange(unsigned int nuc, unsigned int& type, unsigned int& dlMin,
                                         unsigned int& dlMax, float& tempMin, float& tempMax) {
    SNucInfo& info = mNucInfos[nuc];
    auto hand = [&] {
        type = info.calibrationTypeId;
        dlMin = info.linearDlMin;
        dlMax = info.linearDlMax;
        tempMin = info.calibTempMin;
        tempMax = info.calibTempMax;
        return true;
    };
    if (info.rangeCached)
        return hand();
    type = dlMin = dlMax = 0;
    tempMin = tempMax = 0;
    bool exists = false;
    if (!Read(osmira::NucPath(nuc, REG_CALIB_EXIST).c_str(), exists))
        return true;
    info.calibExists = exists;
    SNucInfo read = info;
    read.calibrationTypeId = read.linearDlMin = read.linearDlMax = 0;
    read.calibTempMin = read.calibTempMax = 0;
    if (exists && !(Read(osmira::NucPath(nuc, REG_CALIB_TYPE).c_str(), read.calibrationTypeId) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_DL_MIN).c_str(), read.linearDlMin) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_DL_MAX).c_str(), read.linearDlMax) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_T_MIN).c_str(), read.calibTempMin) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_T_MAX).c_str(), read.calibTempMax)))
        return true;
    info = read;
    info.rangeCached = true;
    return hand();
}

bool COsmiraController::GetNucCalibParam(unsigned int nuc, unsigned int& type, float& logIntercept,
                                         float& logSlope, float& offsetDl, float& offsetIt,
                                         float& streamOffset, float& transmissionOpt, float& streamP2) {
    SNucInfo& info = mNucInfos[nuc];
    auto hand = [&] {
        type = info.calibrationTypeId;
        logIntercept = info.logIntercept;
        logSlope = info.logSlope;
        offsetDl = info.offsetDl;
        offsetIt = info.offsetIt;
        streamOffset = info.streamOffset;
        transmissionOpt = info.transmissionOpt;
        streamP2 = info.streamP2;
        return true;
    };
    if (info.paramCached)
        return hand();
    type = 0;
    logIntercept = logSlope = offsetDl = offsetIt = streamOffset = transmissionOpt = streamP2 = 0;
    bool exists = false;
    if (!Read(osmira::NucPath(nuc, REG_CALIB_EXIST).c_str(), exists))
        return true;
    SNucInfo read = info;
    read.calibrationTypeId = 0;
    read.logIntercept = read.logSlope = read.offsetDl = read.offsetIt = 0;
    read.streamOffset = read.transmissionOpt = read.streamP2 = 0;
    if (exists && !(Read(osmira::NucPath(nuc, REG_CALIB_TYPE).c_str(), read.calibrationTypeId) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_T_LOG_INT).c_str(), read.logIntercept) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_T_LOG_SLO).c_str(), read.logSlope) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_OFF_DL).c_str(), read.offsetDl) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_OFF_IT).c_str(), read.offsetIt) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_STREAM_OFF).c_str(), read.streamOffset) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_OPT_TRANS).c_str(), read.transmissionOpt) &&
                    Read(osmira::NucPath(nuc, REG_CALIB_STREAM_P2).c_str(), read.streamP2)))
        return true;
    info = read;
    info.paramCached = true;
    return hand();
}

} // namespace tyx::cam
