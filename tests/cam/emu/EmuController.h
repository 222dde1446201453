#pragma once
// The emulated camera's controller: the generic answers from the camera description, plus a
// settable frame rate and four presets (or those of the description's "Presets" parameter), which
// it hands to the emulated device it is connected to and to the video device that SetupVideo
// prepares, and bad-pixel lists kept in the plug-in's bad-pixel state.
#include "EmuNames.h"

#include "tyx/cam/BuiltIn.h"

#include <cstdint>

namespace tyx::cam::test::emu {

class CEmuDevice;

class CEmuController final : public tyx::cam::CGenericController {
public:
    CEmuController();

    // Only an emulated device whose command channel is open, and a description whose "Presets"
    // parameter, when it has one, names at least one preset; the active preset becomes the lowest
    // available one when the one before is not.
    bool Connect(tyx::TSharedPtr<tyx::cam::IDevice> device, tyx::cam::SCameraInfo description) override;
    void Disconnect() override;
    // The generic preparation (frame size and pixel type from the description), then the frame
    // rate and the preset.
    bool SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> device) override;

    bool GetFrameRates(std::uint8_t preset, tyx::TArray<double>& rates) override;
    bool GetCanSetFrameRate(bool& can) override;
    bool GetCanSetCustomFrameRate(bool& can) override;
    bool GetFrameRate(std::uint8_t preset, double& rate) override;
    // Any rate from kMinFrameRate to kMaxFrameRate; the preset is not looked at (one rate for all).
    bool SetFrameRate(std::uint8_t preset, double rate, bool apply) override;
    bool GetMaxFrameRate(std::uint8_t preset, double& rate, bool current) override;
    bool GetMinFrameRate(double& rate) override;

    bool GetNumberOfPresets(std::uint8_t& count) override;
    bool GetAvailablePresets(bool* available, int count) override;
    bool GetActivePreset(std::uint8_t& preset) override;
    // The available presets; the frames carry it from the next one on.
    bool SetActivePreset(std::uint8_t preset) override;
    bool GetCanSetActivePreset(bool& can) override;
    // Single preset and superframing; superframing cycles the frames through the available
    // presets.
    bool GetSequencingModes(tyx::TArray<ESequencingMode>& modes) override;
    bool GetSequencingMode(ESequencingMode& mode) override;
    bool SetSequencingMode(ESequencingMode mode) override;

    // The plug-in's bad-pixel state (EmuBadPixels.h) answers these.
    bool HasBadPixelPicker() override;
    bool HasBadPixelListForPreset(int preset) override;
    bool DownloadBadPixelList(int preset, tyx::TArray<SBadPixel>& pixels, std::uint32_t options) override;
    bool UploadBadPixelList(int preset, const tyx::TArray<SBadPixel>& pixels, std::uint32_t options) override;
    bool PickBadPixel(int x, int y, bool bad, int preset, std::uint32_t options) override;

private:
    void Apply();

    tyx::TSharedPtr<CEmuDevice> m_comm;
    tyx::TSharedPtr<CEmuDevice> m_video;
    double m_frameRate;
    std::uint8_t m_preset = 0;
    std::uint8_t m_available = kAllPresets;
    bool m_stampFrameNumbers = false; // from the description, kFrameNumbersParameter
    ESequencingMode m_sequencing = seqSinglePreset;
};

} // namespace tyx::cam::test::emu
