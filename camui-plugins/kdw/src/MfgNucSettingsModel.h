#pragma once
// MfgNucSettingsModel: the manufacturing tab's NUC settings, the factory defaults of the camera's
// non-uniformity correction: NUC type and source, the bad-pixel limits of the NUC setup, the
// number of frames averaged, the twinkling-pixel detection, the shutter-flag stability rules and
// where the NUC is applied.
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle; the NUC setup,
// the twinkler setup and the flag configuration are each read as one group, and a group whose
// read fails keeps all its values without a signal. Every value signals when its read succeeds,
// changed or not. The setters only hold the user's values (a value that equals the held one
// changes nothing); applySettings writes them all, in a fixed order, without reading back.
#include "SettingsModel.h"

#include <cstdint>

class MfgNucSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int selectedNucTypeIndex READ selectedNucTypeIndex WRITE setSelectedNucTypeIndex NOTIFY
                   selectedNucTypeIndexChanged)
    Q_PROPERTY(int selectedNucSourceIndex READ selectedNucSourceIndex WRITE setSelectedNucSourceIndex NOTIFY
                   selectedNucSourceIndexChanged)
    Q_PROPERTY(bool detectBadPixels READ detectBadPixels WRITE setDetectBadPixels NOTIFY nucSetupChanged)
    Q_PROPERTY(int adMin READ adMin WRITE setAdMin NOTIFY nucSetupChanged)
    Q_PROPERTY(int adMax READ adMax WRITE setAdMax NOTIFY nucSetupChanged)
    Q_PROPERTY(float gainMin READ gainMin WRITE setGainMin NOTIFY nucSetupChanged)
    Q_PROPERTY(float gainMax READ gainMax WRITE setGainMax NOTIFY nucSetupChanged)
    Q_PROPERTY(int nucNumFrames READ nucNumFrames WRITE setNucNumFrames NOTIFY nucNumFramesChanged)
    Q_PROPERTY(bool useTwinklerDetection READ useTwinklerDetection WRITE setUseTwinklerDetection NOTIFY
                   twinklerSetupChanged)
    Q_PROPERTY(
        int twinklerNumFrames READ twinklerNumFrames WRITE setTwinklerNumFrames NOTIFY twinklerSetupChanged)
    Q_PROPERTY(int twinklerDelta READ twinklerDelta WRITE setTwinklerDelta NOTIFY twinklerSetupChanged)
    Q_PROPERTY(float flagMaxTemp READ flagMaxTemp WRITE setFlagMaxTemp NOTIFY flagSetupChanged)
    Q_PROPERTY(float stableDelta READ stableDelta WRITE setStableDelta NOTIFY flagSetupChanged)
    Q_PROPERTY(uint stableCount READ stableCount WRITE setStableCount NOTIFY flagSetupChanged)
    Q_PROPERTY(uint timeout READ timeout WRITE setTimeout NOTIFY flagSetupChanged)
    Q_PROPERTY(bool useFactoryBadPixels READ useFactoryBadPixels WRITE setUseFactoryBadPixels NOTIFY
                   useFactoryBadPixelsChanged)
    Q_PROPERTY(bool showBadPixels READ showBadPixels WRITE setShowBadPixels NOTIFY showBadPixelsChanged)
    Q_PROPERTY(bool nucVideoOutput READ nucVideoOutput WRITE setNucVideoOutput NOTIFY nucVideoOutputChanged)
    Q_PROPERTY(bool nucDigitalData READ nucDigitalData WRITE setNucDigitalData NOTIFY nucDigitalDataChanged)

public:
    // The NUC setup: the gain and A/D limits of a good pixel and whether a NUC marks bad pixels.
    struct SNucSetup {
        float gainMin = 0.0f, gainMax = 0.0f;
        std::uint16_t adMin = 0, adMax = 0;
        bool detectBadPixels = false;
    };
    // The twinkling-pixel detection: on or off, the frames it collects and the delta it flags.
    struct STwinklerSetup {
        bool detect = false;
        std::uint32_t numFrames = 0;
        std::uint16_t delta = 0;
    };
    // When the shutter flag counts as stable for a NUC.
    struct SFlagConfig {
        float maxTemp = 0.0f, stableDelta = 0.0f;
        std::uint8_t stableCount = 0;
        std::uint32_t timeout = 0;
    };
    // What a read found: each value or group present only when its SDK read answered 0.
    struct MfgNucSettingsResult {
        tyx::nullable<std::uint8_t> nucType;
        tyx::nullable<std::uint8_t> nucSource;
        tyx::nullable<SNucSetup> nucSetup;
        tyx::nullable<std::uint8_t> numFrames;
        tyx::nullable<STwinklerSetup> twinklerSetup;
        tyx::nullable<SFlagConfig> flagConfig;
        tyx::nullable<bool> useFactoryBadPixels;
        tyx::nullable<bool> showBadPixels;
        tyx::nullable<bool> digitalOutputNuc;
        tyx::nullable<bool> videoOutputNuc;
    };

    explicit MfgNucSettingsModel(QObject* parent);
    ~MfgNucSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Writes every value: type, source, NUC setup, frames, twinkler setup, flag configuration,
    // factory bad pixels, shown bad pixels, digital-output NUC, video-output NUC. Codes are cut to
    // the width the camera takes (the stable count to its low byte).
    Q_INVOKABLE void applySettings();

    // The read, on any thread: it uses only the handle.
    static MfgNucSettingsResult Read(void* handle);

    int selectedNucTypeIndex() const { return m_nucType; }
    int selectedNucSourceIndex() const { return m_nucSource; }
    bool detectBadPixels() const { return m_detectBadPixels; }
    int adMin() const { return m_adMin; }
    int adMax() const { return m_adMax; }
    float gainMin() const { return m_gainMin; }
    float gainMax() const { return m_gainMax; }
    int nucNumFrames() const { return m_numFrames; }
    bool useTwinklerDetection() const { return m_twinklerDetect; }
    int twinklerNumFrames() const { return m_twinklerFrames; }
    int twinklerDelta() const { return m_twinklerDelta; }
    float flagMaxTemp() const { return m_flagMaxTemp; }
    float stableDelta() const { return m_stableDelta; }
    uint stableCount() const { return m_stableCount; }
    uint timeout() const { return m_timeout; }
    bool useFactoryBadPixels() const { return m_useFactoryBadPixels; }
    bool showBadPixels() const { return m_showBadPixels; }
    bool nucVideoOutput() const { return m_videoOutputNuc; }
    bool nucDigitalData() const { return m_digitalOutputNuc; }

    // Held until applySettings; nothing is sent.
    void setSelectedNucTypeIndex(int index);
    void setSelectedNucSourceIndex(int index);
    void setDetectBadPixels(bool detect);
    void setAdMin(int value);
    void setAdMax(int value);
    void setGainMin(float value);
    void setGainMax(float value);
    void setNucNumFrames(int frames);
    void setUseTwinklerDetection(bool use);
    void setTwinklerNumFrames(int frames);
    void setTwinklerDelta(int delta);
    void setFlagMaxTemp(float temperature);
    void setStableDelta(float delta);
    void setStableCount(uint count);
    void setTimeout(uint timeout);
    void setUseFactoryBadPixels(bool use);
    void setShowBadPixels(bool show);
    void setNucVideoOutput(bool on);
    void setNucDigitalData(bool on);

signals:
    void selectedNucTypeIndexChanged();
    void selectedNucSourceIndexChanged();
    void nucSetupChanged();
    void nucNumFramesChanged();
    void twinklerSetupChanged();
    void flagSetupChanged();
    void useFactoryBadPixelsChanged();
    void showBadPixelsChanged();
    void nucVideoOutputChanged();
    void nucDigitalDataChanged();

private:
    void apply(const MfgNucSettingsResult& result);

    CPoolRead<MfgNucSettingsResult> m_read;
    int m_nucType = -1;
    int m_nucSource = -1;
    bool m_detectBadPixels = false;
    int m_adMin = 0, m_adMax = 0;
    float m_gainMin = 0.0f, m_gainMax = 0.0f;
    int m_numFrames = 0;
    bool m_twinklerDetect = false;
    int m_twinklerFrames = 0;
    int m_twinklerDelta = 0;
    float m_flagMaxTemp = 0.0f;
    float m_stableDelta = 0.0f;
    uint m_stableCount = 0;
    uint m_timeout = 0;
    bool m_useFactoryBadPixels = false;
    bool m_showBadPixels = false;
    bool m_videoOutputNuc = false;
    bool m_digitalOutputNuc = false;
};
