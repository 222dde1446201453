// The Osmira controller's operations on NUCs, NUC tables and channels that take a number or more
// than one request, the detector's CameraLink and integration modes, and the filter-wheel slots.
// Channel-table changes written with SetChannelTableEx take effect together at the next
// CommitChannelTable; SetChannelTable commits at once.
#include "OsmiraAccess.h"

#include "tyx/cam/Device.h"

namespace tyx::cam {

// The NUC getters: NUC(operation, value type, node part below ".nuc.nucN").
// clang-format off
#define TYX_OSMIRA_NUC_OPERATIONS(NUC)                                                                       \
    NUC(GetNucCameraLinkMode, ECameraLinkMode, REG_INFO_CAMLINK_MODE)                                        \
    NUC(GetNucFilterId, unsigned char, REG_INFO_FILTER_ID)                                                   \
    NUC(GetNucFilterName, tyx::CString, REG_INFO_FILTER_NAME)                                                \
    NUC(GetNucLabel, tyx::CString, REG_INFO_LABEL)                                                           \
    NUC(GetNucLensName, tyx::CString, REG_INFO_LENS_NAME)                                                    \
    NUC(GetNucIntegrationMode, EIntegrationMode, REG_INFO_INTEGRATION_MODE)
// clang-format on

#define TYX_OSMIRA_DEFINE_NUC(name, T, part)                                                                 \
    bool COsmiraController::name(unsigned int nuc, T& value) {                                               \
        return Read(osmira::NucPath(nuc, part).c_str(), value);                                              \
    }
TYX_OSMIRA_NUC_OPERATIONS(TYX_OSMIRA_DEFINE_NUC)
#undef TYX_OSMIRA_DEFINE_NUC

bool COsmiraController::GetNucLensId(unsigned int nuc, int& id) {
    // Older cameras spell the node "LendId"; a camera has one of the two.
    const tyx::CString lensId = osmira::NucPath(nuc, REG_INFO_LENS_ID);
    if (m_api.verify(mTree, lensId.c_str()) == reserrOk)
        return Read(lensId.c_str(), id);
    return Read(osmira::NucPath(nuc, REG_INFO_LEND_ID).c_str(), id);
}

bool COsmiraController::ResetNucStep() {
    return Write(REG_NUC_STEPBB, std::int32_t{1});
}

bool COsmiraController::GetMainChannel(unsigned char& channel) {
    unsigned char number = 0;
    if (!Read(REG_PRESET_MAIN, number))
        return false;
    channel = static_cast<unsigned char>(number - 1);
    return true;
}

bool COsmiraController::SetMainChannel(unsigned char channel) {
    return Write(REG_PRESET_MAIN, static_cast<unsigned char>(channel + 1));
}

bool COsmiraController::GetChannelCountMax(unsigned char& count) {
    count = kChannels;
    return true;
}

bool COsmiraController::SetChannelTableEx(unsigned char channel, unsigned char table) {
    return Write(osmira::ChannelPath(channel).c_str(), static_cast<unsigned char>(table + 1));
}

bool COsmiraController::SetChannelTable(unsigned char channel, unsigned char table) {
    return SetChannelTableEx(channel, table) && CommitChannelTable();
}

bool COsmiraController::SetTableNuc(unsigned char table, char const* name) {
    return Write(osmira::TablePath(table, REG_PRESET_NUC).c_str(), name);
}

bool COsmiraController::SetTableIntegration(unsigned char table, double time) {
    return Write(osmira::TablePath(table, REG_PRESET_TI).c_str(), time);
}

bool COsmiraController::GetPresetNucName(unsigned char preset, tyx::CString& name) {
    unsigned char table = 0;
    return GetChannelTable(preset, table) && GetTableNuc(table, name);
}

bool COsmiraController::LoadNuc(unsigned char preset, char const* name) {
    unsigned char table = 0;
    return GetChannelTable(preset, table) && SetTableNuc(table, name);
}

bool COsmiraController::SetCameraLinkMode(ECameraLinkMode mode) {
    if (!CameraText(mode))
        return false;
    // The link changes under a running acquisition: it is paused around the write and resumed
    // whatever the camera answered.
    if (mDevice)
        mDevice->PauseContinuous();
    const bool written = Write(REG_CAMLINK_MODE, mode);
    if (mDevice)
        mDevice->ResumeContinuous();
    return written;
}

// The NUC of the main channel's table follows the mode: a NUC named "..._ITR..." has its
// counterpart "..._IWR..." for the other mode. When the camera holds the counterpart, every table
// is switched to it; the tables' answers are not looked at, so a table that refuses keeps its NUC.
bool COsmiraController::SetIntegrationMode(EIntegrationMode mode) {
    const char* modeText = CameraText(mode);
    if (!modeText)
        return false;
    // The table the main channel uses, which need not carry the channel's number.
    unsigned char channel = 0, table = 0;
    tyx::CString name;
    if (!GetMainChannel(channel) || !GetChannelTable(channel, table) || !GetTableNuc(table, name))
        return false;
    const char* from = mode == integrationIwr ? "_ITR" : "_IWR";
    const char* to = mode == integrationIwr ? "_IWR" : "_ITR";
    const bool renamed = name.Contains(from, true) && name.Replace(from, to, true) > 0;
    if (!Write(REG_DETECTOR_INTEGRATION_MODE, modeText))
        return false;
    unsigned int id = 0;
    if (!renamed || !GetNucId(name.c_str(), id))
        return true;
    for (unsigned char t = 0; t < kChannels; ++t)
        SetTableNuc(t, name.c_str());
    return true;
}

// Filter-wheel slots: the first name first; its failure stops the operation.
bool COsmiraController::GetFilterName(unsigned char slot, tyx::CString& first, tyx::CString& second) {
    return Read(osmira::SlotPath(slot, REG_WHEEL_FILTER1_NAME).c_str(), first) &&
           Read(osmira::SlotPath(slot, REG_WHEEL_FILTER2_NAME).c_str(), second);
}

bool COsmiraController::SetFilterName(unsigned char slot, char const* first, char const* second) {
    return Write(osmira::SlotPath(slot, REG_WHEEL_FILTER1_NAME).c_str(), first) &&
           Write(osmira::SlotPath(slot, REG_WHEEL_FILTER2_NAME).c_str(), second);
}

bool COsmiraController::GetFilterId(unsigned char slot, unsigned char& id) {
    return Read(osmira::SlotPath(slot, REG_WHEEL_SLOT_ID).c_str(), id);
}

} // namespace tyx::cam
