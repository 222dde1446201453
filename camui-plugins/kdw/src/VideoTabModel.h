#pragma once
// VideoTabModel: the Video tab: the video format (the camera's own list, or every format in
// manufacturing mode), the overlay switch, the AGC mode with its parameters (plateau, DDE
// sharpness, manual limits, filter rate and dampening), the palette the video uses, brightness
// and contrast of standard-definition output, the update rate and the temporal filter.
//
// A tab model with the settings models' read (PatternTabModel): one read at a time on the pool,
// which reads nothing when the board type, camera type or subtype cannot be read, and applies
// only what it read. The update rate and the temporal filter are read only on cameras whose
// capabilities offer them. Setters write at once and show only what the camera took, but the
// update rate, temporal filter and threshold, which keep what was asked. The dampening is locked
// exactly when it is 0: locking remembers it and writes 0, unlocking writes the remembered value
// (0.5 before any).
#include "PatternTabModel.h"
#include "SettingWrite.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class VideoTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(QStringList formatStrings READ formatStrings NOTIFY formatStringsChanged)
    Q_PROPERTY(int formatIndex READ formatIndex WRITE setFormatIndex NOTIFY formatIndexChanged)
    Q_PROPERTY(bool isSD READ isSD NOTIFY isSDChanged)
    Q_PROPERTY(bool showOverlay READ showOverlay WRITE setShowOverlay NOTIFY showOverlayChanged)
    Q_PROPERTY(bool useFilterRate READ useFilterRate WRITE setUseFilterRate NOTIFY useFilterRateChanged)
    Q_PROPERTY(float filterRate READ filterRate WRITE setFilterRate NOTIFY filterRateChanged)
    Q_PROPERTY(bool useFilterDampening READ useFilterDampening WRITE setUseFilterDampening NOTIFY
                   useFilterDampeningChanged)
    Q_PROPERTY(
        float filterDampening READ filterDampening WRITE setFilterDampening NOTIFY filterDampeningChanged)
    Q_PROPERTY(bool lockFilterDampening READ lockFilterDampening WRITE setLockFilterDampening NOTIFY
                   lockFilterDampeningChanged)
    Q_PROPERTY(QStringList agcModeStrings READ agcModeStrings NOTIFY agcModeStringsChanged)
    Q_PROPERTY(int agcModeIndex READ agcModeIndex WRITE setAgcModeIndex NOTIFY agcModeIndexChanged)
    Q_PROPERTY(EAGC_MODE agcMode READ agcMode NOTIFY agcModeChanged)
    Q_PROPERTY(uint plateauP READ plateauP WRITE setPlateauP NOTIFY plateauPChanged)
    Q_PROPERTY(int manualLow READ manualLow WRITE setManualLow NOTIFY manualLowChanged)
    Q_PROPERTY(int manualHigh READ manualHigh WRITE setManualHigh NOTIFY manualHighChanged)
    Q_PROPERTY(int ddeSharpness READ ddeSharpness WRITE setDdeSharpness NOTIFY ddeSharpnessChanged)
    Q_PROPERTY(int brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(int contrast READ contrast WRITE setContrast NOTIFY contrastChanged)
    Q_PROPERTY(QStringList palettes READ palettes NOTIFY palettesChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(int selectedUpdateRateIndex READ selectedUpdateRateIndex WRITE setSelectedUpdateRateIndex
                   NOTIFY selectedUpdateRateIndexChanged)
    Q_PROPERTY(int selectedTemporalFilterIndex READ selectedTemporalFilterIndex WRITE
                   setSelectedTemporalFilterIndex NOTIFY selectedTemporalFilterIndexChanged)
    Q_PROPERTY(uint temporalFilterThreshold READ temporalFilterThreshold WRITE setTemporalFilterThreshold
                   NOTIFY temporalFilterThresholdChanged)

public:
    // The SDK's AGC method codes.
    enum EAGC_MODE { AGC_PLATEAU = 0, AGC_DDE = 1, AGC_LINEAR = 2, AGC_MANUAL = 3 };
    Q_ENUM(EAGC_MODE)

    // The SDK's board type of the Zandor board, which has no DDE.
    static constexpr std::uint8_t kZandorBoard = 6;
    // The name buffer of kdwGetPalette.
    static constexpr int kPaletteNameSize = 257;

    // What a read found; each value is present only when its call answered 0.
    struct VideoSettings {
        tyx::nullable<QList<std::uint8_t>> formats;
        tyx::nullable<std::uint8_t> format;
        tyx::nullable<bool> overlayEnabled;
        tyx::nullable<bool> filterRateEnabled;
        tyx::nullable<double> filterRate;
        tyx::nullable<bool> dampeningEnabled;
        tyx::nullable<float> dampening;
        tyx::nullable<QList<std::uint8_t>> agcModes;
        tyx::nullable<std::uint8_t> agcMethod;
        tyx::nullable<std::uint32_t> plateauP;
        tyx::nullable<std::int8_t> brightness;
        tyx::nullable<std::int8_t> contrast;
        tyx::nullable<std::uint16_t> manualLow;
        tyx::nullable<std::uint16_t> manualHigh;
        tyx::nullable<std::uint16_t> ddeSharpness;
        tyx::nullable<QStringList> paletteNames;
        tyx::nullable<QString> palette;
        tyx::nullable<std::uint8_t> updateRate;
        tyx::nullable<std::uint8_t> temporalFilter;
        tyx::nullable<std::uint16_t> temporalFilterThreshold;
    };

    explicit VideoTabModel(QObject* parent);
    ~VideoTabModel() override;

    // Dropped while a read runs.
    void refresh() override;
    Q_INVOKABLE void resetBrightness() { setBrightness(0); }
    Q_INVOKABLE void resetContrast() { setContrast(0); }

    QStringList formatStrings() const { return m_formatStrings; }
    int formatIndex() const { return m_formatIndex; }
    // NTSC, PAL and their square-pixel forms (codes 0, 1, 3 and 4).
    bool isSD() const;
    bool showOverlay() const { return m_showOverlay; }
    bool useFilterRate() const { return m_useFilterRate; }
    float filterRate() const { return m_filterRate; }
    bool useFilterDampening() const { return m_useFilterDampening; }
    float filterDampening() const { return m_filterDampening; }
    bool lockFilterDampening() const { return m_filterDampening == 0.0f; }
    QStringList agcModeStrings() const { return m_agcModeStrings; }
    int agcModeIndex() const { return m_agcModeIndex; }
    EAGC_MODE agcMode() const { return EAGC_MODE(m_agcMode); }
    uint plateauP() const { return m_plateauP; }
    int manualLow() const { return m_manualLow; }
    int manualHigh() const { return m_manualHigh; }
    int ddeSharpness() const { return m_ddeSharpness; }
    int brightness() const { return m_brightness; }
    int contrast() const { return m_contrast; }
    QStringList palettes() const { return m_palettes; }
    int paletteIndex() const { return m_paletteIndex; }
    int selectedUpdateRateIndex() const { return m_updateRate; }
    int selectedTemporalFilterIndex() const { return m_temporalFilter; }
    uint temporalFilterThreshold() const { return m_temporalFilterThreshold; }

    // A row outside the offered list changes nothing.
    void setFormatIndex(int index);
    void setAgcModeIndex(int index);
    void setShowOverlay(bool on);
    void setUseFilterRate(bool on);
    void setFilterRate(float hertz);
    void setUseFilterDampening(bool on);
    void setFilterDampening(float dampening);
    void setLockFilterDampening(bool lock);
    void setPlateauP(uint p);
    // Only 0 to 65535.
    void setManualLow(int counts);
    void setManualHigh(int counts);
    // Only 1 to 7.
    void setDdeSharpness(int sharpness);
    // Sent as signed 8-bit numbers; the property keeps the int as given.
    void setBrightness(int brightness);
    void setContrast(int contrast);
    // Loads the palette of that row on the camera; a row outside the list changes nothing.
    void setPaletteIndex(int index);
    void setSelectedUpdateRateIndex(int index);
    void setSelectedTemporalFilterIndex(int index);
    void setTemporalFilterThreshold(uint threshold);

    // The text of a video format code and of an AGC method code.
    static QString FormatText(int code);
    static QString AgcModeText(int code);
    // The read, on any thread: it uses only the handle and the two capability flags given.
    static VideoSettings Read(void* handle, bool hasUpdateRate, bool hasTemporalFilter);

public slots:
    // Offers every format in manufacturing mode and the camera's own list outside it.
    void onManufacturingModeChanged();

signals:
    void formatStringsChanged();
    void formatIndexChanged();
    void isSDChanged();
    void showOverlayChanged();
    void useFilterRateChanged();
    void filterRateChanged();
    void useFilterDampeningChanged();
    void filterDampeningChanged();
    void lockFilterDampeningChanged();
    void agcModeStringsChanged();
    void agcModeIndexChanged();
    void agcModeChanged();
    void plateauPChanged();
    void manualLowChanged();
    void manualHighChanged();
    void ddeSharpnessChanged();
    void brightnessChanged();
    void contrastChanged();
    void palettesChanged();
    void paletteIndexChanged();
    void selectedUpdateRateIndexChanged();
    void selectedTemporalFilterIndexChanged();
    void temporalFilterThresholdChanged();

private:
    void apply(const VideoSettings& settings);
    bool manufacturingMode() const;
    // Offers the list that the manufacturing mode asks for; false when it was offered already.
    bool offerFormats();
    void UpdateFormatStrings();
    // formatIndex becomes the camera format's first row in the offered list (-1 if absent).
    void updateFormatIndex();
    // A setter that shows only what the camera took (WriteAcceptedSetting).
    template <class T, class Write, class Changed>
    void accept(T& cache, const T& value, Write write, Changed changed) {
        WriteAcceptedSetting(
            cache, value, [this] { return sdkHandle(); }, std::move(write), std::move(changed));
    }

    CPoolRead<VideoSettings> m_read;
    std::uint8_t m_formatCode = 255; // none read yet
    float m_unlockDampening = 0.5f;
    QList<std::uint8_t> m_offeredFormats;
    QList<std::uint8_t> m_cameraFormats;
    const QList<std::uint8_t> m_allFormats = {0, 3, 101, 1, 4, 102, 2, 6, 12, 10, 5, 7, 13, 11, 8, 9};
    QList<std::uint8_t> m_agcModes;
    QStringList m_formatStrings;
    int m_formatIndex = -1;
    bool m_showOverlay = false;
    bool m_useFilterRate = false;
    float m_filterRate = 0.0f;
    bool m_useFilterDampening = false;
    float m_filterDampening = 0.0f;
    QStringList m_agcModeStrings;
    int m_agcModeIndex = -1;
    int m_agcMode = 255; // none read yet
    uint m_plateauP = 0;
    int m_manualLow = 0;
    int m_manualHigh = 0;
    int m_ddeSharpness = 0;
    int m_brightness = 0;
    int m_contrast = 0;
    QStringList m_palettes;
    int m_paletteIndex = -1;
    int m_updateRate = 0;
    int m_temporalFilter = 0;
    uint m_temporalFilterThreshold = 0;
};
