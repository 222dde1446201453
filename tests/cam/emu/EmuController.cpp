/*
 * Answers the controller calls of an emulated camera from a handful of member values and passes
 * those that shape the frames on to the emulated devices. Setters check their argument, store it
 * and call Apply, which sends the whole set to the command and video devices attached at that
 * moment. A value set before a device is attached therefore reaches it from Connect or SetupVideo.
 * Bad-pixel calls go to a single state outside the controller, so those lists outlive it.
 */
#include "EmuController.h"

#include "EmuBadPixels.h"
#include "EmuDevice.h"
#include "EmuNames.h"

namespace tyx::cam::test::emu {

// Built on the first call, which C++ makes safe against concurrent first callers; each call
// returns the same object.
CEmuBadPixels& EmuBadPixelState() {
    static CEmuBadPixels state;
    return state;
}

CEmuController::CEmuController() : m_frameRate(kDefaultFrameRate) {}

bool CEmuController::Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo description) {
    tyx::TSharedPtr<CEmuDevice> emulated(device);
    if (!emulated || !emulated->commOpen())
        return false;
    // Bit n stands for preset n. Without the parameter all presets are available; a value of 6
    // leaves presets 1 and 2, and a value with no known preset bit refuses the connection before
    // any member has changed.
    std::uint8_t available = kAllPresets;
    const tyx::cam::CParameters::CEntry& presets = description.comm.params[kPresetsParameter];
    if (presets.exists)
        available = static_cast<std::uint8_t>(presets.value().ToUInt32() & kAllPresets);
    if (available == 0)
        return false;
    m_available = available;
    const tyx::cam::CParameters::CEntry& numbers = description.comm.params[kFrameNumbersParameter];
    m_stampFrameNumbers = numbers.exists && numbers.value().ToUInt32() != 0;
    // The loop ends because the mask was found non-zero above. With mask 6 and preset 0 active,
    // bit 0 is clear, so the search moves to preset 1 and stops.
    if ((m_available & (1u << m_preset)) == 0) {
        m_preset = 0;
        while ((m_available & (1u << m_preset)) == 0)
            ++m_preset;
    }
    // The device is stored first because Apply reaches only stored devices; it then has its
    // settings before the generic connect runs.
    m_comm = emulated;
    Apply();
    return CGenericController::Connect(device, description);
}

// Only the devices are let go. Frame rate, preset and sequencing mode stay and are applied again
// at the next connection.
void CEmuController::Disconnect() {
    m_comm.reset();
    m_video.reset();
    CGenericController::Disconnect();
}

bool CEmuController::SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> device) {
    tyx::TSharedPtr<CEmuDevice> emulated(device);
    if (!emulated || !emulated->videoOpen() || !IController::SetupVideo(device))
        return false;
    m_video = emulated;
    Apply();
    return true;
}

// Sends every value each time, so callers need not track what changed, and skips a device that is
// not attached. A cycle mask of 0 means no cycling: with presets 1 and 2 available, superframing
// sends 6 and single preset sends 0.
void CEmuController::Apply() {
    for (CEmuDevice* device : {m_comm.get(), m_video.get()}) {
        if (device) {
            device->SetFrameRate(m_frameRate);
            device->SetPreset(m_preset);
            device->SetCyclePresets(m_sequencing == seqSuperframing ? m_available : 0);
            device->SetStampFrameNumbers(m_stampFrameNumbers);
        }
    }
}

bool CEmuController::GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) {
    rates.clear();
    for (double rate : {25.0, 50.0, 100.0, 200.0})
        rates.push_back(rate);
    return true;
}

bool CEmuController::GetCanSetFrameRate(bool& can) {
    can = true;
    return true;
}

bool CEmuController::GetCanSetCustomFrameRate(bool& can) {
    can = true;
    return true;
}

bool CEmuController::GetFrameRate(std::uint8_t preset, double& rate) {
    rate = m_frameRate;
    return true;
}

bool CEmuController::SetFrameRate(std::uint8_t preset, double rate, bool apply) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(rate >= kMinFrameRate && rate <= kMaxFrameRate))
        return false;
    m_frameRate = rate;
    Apply();
    return true;
}

bool CEmuController::GetMaxFrameRate(std::uint8_t preset, double& rate, bool current) {
    rate = kMaxFrameRate;
    return true;
}

bool CEmuController::GetMinFrameRate(double& rate) {
    rate = kMinFrameRate;
    return true;
}

bool CEmuController::GetNumberOfPresets(std::uint8_t& count) {
    // The count stays the same when the description offers fewer presets; GetAvailablePresets
    // tells which can be used.
    count = kPresets;
    return true;
}

bool CEmuController::GetAvailablePresets(bool* available, int count) {
    // The description's presets, narrowed by the mask a test set in the bad-pixel state.
    if (!EmuBadPixelState().Available(available, count))
        return false;
    // The call above has filled all count entries and refused a null array. A preset must pass
    // both masks: 6 from the description and 3 from the test leave only preset 1. Entries past
    // kPresets become false before the shift is reached.
    for (int i = 0; i < count; ++i)
        available[i] = available[i] && i < kPresets && (m_available & (1u << i)) != 0;
    return true;
}

bool CEmuController::GetActivePreset(std::uint8_t& preset) {
    preset = m_preset;
    return true;
}

bool CEmuController::SetActivePreset(std::uint8_t preset) {
    // The range is checked before the shift. Only the description's presets count here, not the
    // mask in the bad-pixel state.
    if (preset >= kPresets || (m_available & (1u << preset)) == 0)
        return false;
    m_preset = preset;
    Apply();
    return true;
}

bool CEmuController::GetCanSetActivePreset(bool& can) {
    can = true;
    return true;
}

bool CEmuController::GetSequencingModes(tyx::TArray<ESequencingMode>& modes) {
    modes.clear();
    modes.push_back(seqSinglePreset);
    modes.push_back(seqSuperframing);
    return true;
}

bool CEmuController::GetSequencingMode(ESequencingMode& mode) {
    mode = m_sequencing;
    return true;
}

bool CEmuController::SetSequencingMode(ESequencingMode mode) {
    if (mode != seqSinglePreset && mode != seqSuperframing)
        return false;
    // The active preset is left as it is, so going back to single preset resumes with it.
    m_sequencing = mode;
    Apply();
    return true;
}

bool CEmuController::HasBadPixelPicker() {
    return EmuBadPixelState().HasPicker();
}

bool CEmuController::HasBadPixelListForPreset(int preset) {
    return EmuBadPixelState().HasList(preset);
}

// Can block for up to 10 s while a test holds downloads. The caller's array is changed only on
// success, since the list arrives in a local first.
bool CEmuController::DownloadBadPixelList(int preset, tyx::TArray<SBadPixel>& pixels, std::uint32_t options) {
    CEmuBadPixels::List list;
    if (!EmuBadPixelState().Download(preset, list))
        return false;
    pixels.clear();
    for (const CEmuBadPixels::Pixel& pixel : list)
        pixels.push_back(SBadPixel{pixel.first, pixel.second});
    return true;
}

bool CEmuController::UploadBadPixelList(int preset, const tyx::TArray<SBadPixel>& pixels,
                                        std::uint32_t options) {
    CEmuBadPixels::List list;
    for (const SBadPixel& pixel : pixels)
        list.emplace_back(pixel.x, pixel.y);
    // Replaces the whole stored list, keeping order and duplicates; an empty array clears it.
    return EmuBadPixelState().Upload(preset, list);
}

bool CEmuController::PickBadPixel(int x, int y, bool bad, int preset, std::uint32_t options) {
    // The state removes the pixel before adding it, so marking (5, 7) twice leaves one entry, and
    // unmarking a pixel not in the list still succeeds.
    return EmuBadPixelState().Pick(x, y, bad, preset);
}

} // namespace tyx::cam::test::emu
