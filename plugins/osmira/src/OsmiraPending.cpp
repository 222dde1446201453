// The operations of the Osmira controller that later work completes (NUC processes and details,
// channel and table writes, detector modes, lens, focus and filter wheel) and the IController
// geometry questions: until they are built each answers false and leaves its out-arguments as
// they were, as an operation the camera did not answer.
#include "OsmiraController.h"

namespace tyx::cam {

// PENDING(operation, parameters)
#define TYX_OSMIRA_PENDING_OPERATIONS(PENDING)                                                               \
    PENDING(GetLensId, (int& id))                                                                            \
    PENDING(GetFocusAvailable, (bool& available))                                                            \
    PENDING(GetAutoFocusAvailable, (bool& available))                                                        \
    PENDING(GetFocusSpeed, (int& speed))                                                                     \
    PENDING(SetFocusSpeed, (int speed))                                                                      \
    PENDING(DoAutoFocus, ())                                                                                 \
    PENDING(GetFilterCount, (unsigned char& count))                                                          \
    PENDING(GetCurrentFilter, (unsigned char& slot))                                                         \
    PENDING(SetCurrentFilter, (unsigned char slot))                                                          \
    PENDING(GetFilterWheelStatus, (tyx::CString & status))                                                   \
    PENDING(GetFilterName, (unsigned char slot, tyx::CString& first, tyx::CString& second))                  \
    PENDING(SetFilterName, (unsigned char slot, char const* first, char const* second))                      \
    PENDING(GetFilterId, (unsigned char slot, unsigned char& id))                                            \
    PENDING(GetLensName, (tyx::CString & name))                                                              \
    PENDING(GetLensImageRotation, (bool& rotation))                                                          \
    PENDING(GetNucCameraLinkMode, (unsigned int nuc, ECameraLinkMode& mode))                                 \
    PENDING(GetNucFilterId, (unsigned int nuc, unsigned char& id))                                           \
    PENDING(GetNucFilterName, (unsigned int nuc, tyx::CString& name))                                        \
    PENDING(GetNucLabel, (unsigned int nuc, tyx::CString& label))                                            \
    PENDING(GetNucLensId, (unsigned int nuc, int& id))                                                       \
    PENDING(GetNucLensName, (unsigned int nuc, tyx::CString& name))                                          \
    PENDING(GetNucIntegrationMode, (unsigned int nuc, EIntegrationMode& mode))                               \
    PENDING(DoNucOnePoint, ())                                                                               \
    PENDING(DoNucTwoPointSourceOne, ())                                                                      \
    PENDING(DoNucTwoPointSourceTwo, ())                                                                      \
    PENDING(GetNucDone, (bool& done))                                                                        \
    PENDING(DoNucRestore, ())                                                                                \
    PENDING(ResetNucStep, ())                                                                                \
    PENDING(GetNucStep, (int& step))                                                                         \
    PENDING(GetMainChannel, (unsigned char& channel))                                                        \
    PENDING(SetMainChannel, (unsigned char channel))                                                         \
    PENDING(SetChannelCount, (unsigned char count))                                                          \
    PENDING(GetChannelCountMax, (unsigned char& count))                                                      \
    PENDING(SetChannelTable, (unsigned char channel, unsigned char table))                                   \
    PENDING(SetChannelTableEx, (unsigned char channel, unsigned char table))                                 \
    PENDING(CommitChannelTable, ())                                                                          \
    PENDING(SetTableNuc, (unsigned char table, char const* name))                                            \
    PENDING(SetTableIntegration, (unsigned char table, double time))                                         \
    PENDING(GetPresetNucName, (unsigned char preset, tyx::CString& name))                                    \
    PENDING(LoadNuc, (unsigned char preset, char const* name))                                               \
    PENDING(GetCameraLinkMode, (ECameraLinkMode & mode))                                                     \
    PENDING(SetCameraLinkMode, (ECameraLinkMode mode))                                                       \
    PENDING(SetIntegrationMode, (EIntegrationMode mode))                                                     \
    PENDING(GetIntegrationMode, (EIntegrationMode & mode))

#define TYX_OSMIRA_DEFINE_PENDING(name, params)                                                              \
    bool COsmiraController::name params {                                                                    \
        return false;                                                                                        \
    }
TYX_OSMIRA_PENDING_OPERATIONS(TYX_OSMIRA_DEFINE_PENDING)
TYX_OSMIRA_DEFINE_PENDING(GetFrameSize, (std::uint16_t&, std::uint16_t&))
TYX_OSMIRA_DEFINE_PENDING(GetPixelType, (tyx::SGuid&))
TYX_OSMIRA_DEFINE_PENDING(GetImageSize, (std::uint16_t&, std::uint16_t&))
TYX_OSMIRA_DEFINE_PENDING(GetDataType, (tyx::EDataType&))
TYX_OSMIRA_DEFINE_PENDING(GetDataBits, (std::uint8_t&))
TYX_OSMIRA_DEFINE_PENDING(GetBandpass, (double&, double&))
#undef TYX_OSMIRA_DEFINE_PENDING

} // namespace tyx::cam
