#pragma once
// OverlaySettingsModel: the text overlay that the camera burns into its own analog video: whether
// it is shown, which fields it shows, the colours of its text, its text background and the AGC and
// focus region outlines (indices into the camera's fixed 256-colour overlay palette, 0 meaning no
// colour), camera messages and a user-defined text field.
//
// A settings model (SettingsModel). The camera settings are one table, in the order the read
// takes them; the read also takes the palette, which the SDK holds as a constant. Every applied
// setting signals, changed or not; the sensor and field flags and the user field signal only
// when they change. The switches and colour indices keep the requested value whatever the camera
// answered; the user field's switch and text are taken only when the camera accepts them, and
// signal either way so that the view shows the kept value again.
//
// The colour of an index is the palette's entry for 1 to 255; index 0 or one outside the palette
// gives no colour (an invalid QColor) for the text and black for the three others.
#include "SettingsModel.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

// (property, setter's name without "set", SDK value) of the switches and, with the derived colour
// property and the initial index, of the colour indices.
#define TYX_KDW_UI_OVERLAY_SETTINGS(BOOL, COLOR)                                                             \
    BOOL(showMessages, ShowMessages, VideoOverlayShowMessage)                                                \
    BOOL(showOverlay, ShowOverlay, VideoOverlayEnabled)                                                      \
    COLOR(overlayTextColorIndex, OverlayTextColorIndex, VideoOverlayTextColor, overlayTextColor, -1)         \
    COLOR(overlayTextBackgroundColorIndex, OverlayTextBackgroundColorIndex, VideoOverlayTextBackground,      \
          overlayTextBackgroundColor, -1)                                                                    \
    BOOL(showAgcRoi, ShowAgcRoi, VideoOverlayShowAGCROI)                                                     \
    BOOL(showFocusRoi, ShowFocusRoi, VideoOverlayShowFocusROI)                                               \
    COLOR(agcRoiColorIndex, AgcRoiColorIndex, VideoOverlayAGCROIColor, agcRoiColor, 0)                       \
    COLOR(focusRoiColorIndex, FocusRoiColorIndex, VideoOverlayFocusROIColor, focusRoiColor, 0)               \
    BOOL(showLogo, ShowLogo, VideoOverlayShowLogo)                                                           \
    BOOL(showFocus, ShowFocus, VideoOverlayShowFocus)                                                        \
    BOOL(showDate, ShowDate, VideoOverlayShowDate)                                                           \
    BOOL(showCameraInfo, ShowCameraInfo, VideoOverlayShowCameraInfo)                                         \
    BOOL(showTime, ShowTime, VideoOverlayShowTime)                                                           \
    BOOL(showIrig, ShowIrig, VideoOverlayShowIRIG)                                                           \
    BOOL(showHourMeter, ShowHourMeter, VideoOverlayShowHourMeter)                                            \
    BOOL(showFrontPanelTemp, ShowFrontPanelTemp, VideoOverlayShowFrontPanelTemp)                             \
    BOOL(showFlag, ShowFlag, VideoOverlayShowFlag)                                                           \
    BOOL(showAirGapTemp, ShowAirGapTemp, VideoOverlayShowAirGapTemp)                                         \
    BOOL(showPalette, ShowPalette, VideoOverlayShowPalette)                                                  \
    BOOL(showInternalTemp, ShowInternalTemp, VideoOverlayShowInternalTemp)                                   \
    BOOL(showFov, ShowFov, VideoOverlayShowFOV)                                                              \
    BOOL(showStateName, ShowStateName, VideoOverlayShowStateName)                                            \
    BOOL(showZoom, ShowZoom, VideoOverlayShowZoom)                                                           \
    BOOL(showStatusPresetIntTime, ShowStatusPresetIntTime, VideoOverlayShowPreset)                           \
    BOOL(showFrameRate, ShowFrameRate, VideoOverlayShowFrameRate)                                            \
    BOOL(showLensTemp, ShowLensTemp, VideoOverlayShowLensTemp)                                               \
    BOOL(showChassisTemp, ShowChassisTemp, VideoOverlayShowChassisTemp)

class OverlaySettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(
        QStringList videoPaletteStringList READ videoPaletteStringList NOTIFY videoPaletteStringListChanged)
    Q_PROPERTY(bool hasLensTemp READ hasLensTemp NOTIFY hasLensTempChanged)
    Q_PROPERTY(bool textColorsAvailable READ textColorsAvailable NOTIFY textColorsAvailableChanged)
    Q_PROPERTY(
        bool userDefinedFieldAvailable READ userDefinedFieldAvailable NOTIFY userDefinedFieldAvailableChanged)
    Q_PROPERTY(bool showMessages READ showMessages WRITE setShowMessages NOTIFY showMessagesChanged)
    Q_PROPERTY(bool showOverlay READ showOverlay WRITE setShowOverlay NOTIFY showOverlayChanged)
    Q_PROPERTY(bool showAgcRoi READ showAgcRoi WRITE setShowAgcRoi NOTIFY showAgcRoiChanged)
    Q_PROPERTY(bool showFocusRoi READ showFocusRoi WRITE setShowFocusRoi NOTIFY showFocusRoiChanged)
    Q_PROPERTY(bool showLogo READ showLogo WRITE setShowLogo NOTIFY showLogoChanged)
    Q_PROPERTY(bool showFocus READ showFocus WRITE setShowFocus NOTIFY showFocusChanged)
    Q_PROPERTY(bool showDate READ showDate WRITE setShowDate NOTIFY showDateChanged)
    Q_PROPERTY(bool showCameraInfo READ showCameraInfo WRITE setShowCameraInfo NOTIFY showCameraInfoChanged)
    Q_PROPERTY(bool showTime READ showTime WRITE setShowTime NOTIFY showTimeChanged)
    Q_PROPERTY(bool showIrig READ showIrig WRITE setShowIrig NOTIFY showIrigChanged)
    Q_PROPERTY(bool showHourMeter READ showHourMeter WRITE setShowHourMeter NOTIFY showHourMeterChanged)
    Q_PROPERTY(bool showFrontPanelTemp READ showFrontPanelTemp WRITE setShowFrontPanelTemp NOTIFY
                   showFrontPanelTempChanged)
    Q_PROPERTY(bool showFlag READ showFlag WRITE setShowFlag NOTIFY showFlagChanged)
    Q_PROPERTY(bool showAirGapTemp READ showAirGapTemp WRITE setShowAirGapTemp NOTIFY showAirGapTempChanged)
    Q_PROPERTY(bool showPalette READ showPalette WRITE setShowPalette NOTIFY showPaletteChanged)
    Q_PROPERTY(
        bool showInternalTemp READ showInternalTemp WRITE setShowInternalTemp NOTIFY showInternalTempChanged)
    Q_PROPERTY(bool showFov READ showFov WRITE setShowFov NOTIFY showFovChanged)
    Q_PROPERTY(bool showStateName READ showStateName WRITE setShowStateName NOTIFY showStateNameChanged)
    Q_PROPERTY(bool showZoom READ showZoom WRITE setShowZoom NOTIFY showZoomChanged)
    Q_PROPERTY(bool showStatusPresetIntTime READ showStatusPresetIntTime WRITE setShowStatusPresetIntTime
                   NOTIFY showStatusPresetIntTimeChanged)
    Q_PROPERTY(bool showFrameRate READ showFrameRate WRITE setShowFrameRate NOTIFY showFrameRateChanged)
    Q_PROPERTY(bool showLensTemp READ showLensTemp WRITE setShowLensTemp NOTIFY showLensTempChanged)
    Q_PROPERTY(
        bool showChassisTemp READ showChassisTemp WRITE setShowChassisTemp NOTIFY showChassisTempChanged)
    Q_PROPERTY(int overlayTextColorIndex READ overlayTextColorIndex WRITE setOverlayTextColorIndex NOTIFY
                   overlayTextColorIndexChanged)
    Q_PROPERTY(QColor overlayTextColor READ overlayTextColor NOTIFY overlayTextColorChanged)
    Q_PROPERTY(int overlayTextBackgroundColorIndex READ overlayTextBackgroundColorIndex WRITE
                   setOverlayTextBackgroundColorIndex NOTIFY overlayTextBackgroundColorIndexChanged)
    Q_PROPERTY(QColor overlayTextBackgroundColor READ overlayTextBackgroundColor NOTIFY
                   overlayTextBackgroundColorChanged)
    Q_PROPERTY(
        int agcRoiColorIndex READ agcRoiColorIndex WRITE setAgcRoiColorIndex NOTIFY agcRoiColorIndexChanged)
    Q_PROPERTY(QColor agcRoiColor READ agcRoiColor NOTIFY agcRoiColorChanged)
    Q_PROPERTY(int focusRoiColorIndex READ focusRoiColorIndex WRITE setFocusRoiColorIndex NOTIFY
                   focusRoiColorIndexChanged)
    Q_PROPERTY(QColor focusRoiColor READ focusRoiColor NOTIFY focusRoiColorChanged)
    Q_PROPERTY(bool overlayTextHasColor READ overlayTextHasColor WRITE setOverlayTextHasColor NOTIFY
                   overlayTextHasColorChanged)
    Q_PROPERTY(bool overlayTextBackgroundHasColor READ overlayTextBackgroundHasColor WRITE
                   setOverlayTextBackgroundHasColor NOTIFY overlayTextBackgroundHasColorChanged)
    Q_PROPERTY(bool showUserDefinedField READ showUserDefinedField WRITE setShowUserDefinedField NOTIFY
                   showUserDefinedFieldChanged)
    Q_PROPERTY(QString userDefinedFieldText READ userDefinedFieldText WRITE setUserDefinedFieldText NOTIFY
                   userDefinedFieldTextChanged)

public:
    static constexpr int kPaletteSize = 256;
    // The camera's user field holds 64 bytes; the read's buffer adds the terminating zero.
    static constexpr int kUserTextBufferSize = 65;

    // What a read found: the palette (red, green, blue per entry) and each value that was read.
    struct OverlaySettingsWatcherResult {
        std::uint8_t palette[kPaletteSize * 3] = {};
#define TYX_KDW_UI_OVERLAY_BOOL(name, Setter, sdk) tyx::nullable<bool> name;
#define TYX_KDW_UI_OVERLAY_COLOR(name, Setter, sdk, color, initial) tyx::nullable<std::uint8_t> name;
        TYX_KDW_UI_OVERLAY_SETTINGS(TYX_KDW_UI_OVERLAY_BOOL, TYX_KDW_UI_OVERLAY_COLOR)
#undef TYX_KDW_UI_OVERLAY_BOOL
#undef TYX_KDW_UI_OVERLAY_COLOR
        tyx::nullable<bool> hasLensTemp;
        tyx::nullable<bool> textColorsAvailable;
        tyx::nullable<bool> userDefinedFieldAvailable;
        tyx::nullable<bool> showUserDefinedField;
        tyx::nullable<QString> userDefinedFieldText;
    };

    explicit OverlaySettingsModel(QObject* parent);
    ~OverlaySettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Every switch of a field the camera can show to b, in the overlay's order; fields of sensors
    // the camera lacks and the user field when there is none are left alone. The overlay itself,
    // messages, colours and the user text are not touched.
    Q_INVOKABLE void setAllShowBoolsTo(bool b);
    // The camera's own defaults, then a read.
    Q_INVOKABLE void useDefaults();
    Q_INVOKABLE void clearMessage();

    QStringList videoPaletteStringList() const {
        return m_palette;
    }
    bool hasLensTemp() const {
        return m_hasLensTemp;
    }
    bool textColorsAvailable() const {
        return m_textColorsAvailable;
    }
    bool userDefinedFieldAvailable() const {
        return m_userDefinedFieldAvailable;
    }
#define TYX_KDW_UI_OVERLAY_BOOL(name, Setter, sdk)                                                           \
    bool name() const {                                                                                      \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void set##Setter(bool on);
#define TYX_KDW_UI_OVERLAY_COLOR(name, Setter, sdk, color, initial)                                          \
    int name() const {                                                                                       \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void set##Setter(int index);
    TYX_KDW_UI_OVERLAY_SETTINGS(TYX_KDW_UI_OVERLAY_BOOL, TYX_KDW_UI_OVERLAY_COLOR)
#undef TYX_KDW_UI_OVERLAY_BOOL
#undef TYX_KDW_UI_OVERLAY_COLOR
    QColor overlayTextColor() const {
        return colorOf(m_overlayTextColorIndex, QColor());
    }
    QColor overlayTextBackgroundColor() const {
        return colorOf(m_overlayTextBackgroundColorIndex, Qt::black);
    }
    QColor agcRoiColor() const {
        return colorOf(m_agcRoiColorIndex, Qt::black);
    }
    QColor focusRoiColor() const {
        return colorOf(m_focusRoiColorIndex, Qt::black);
    }
    bool overlayTextHasColor() const {
        return m_overlayTextHasColor;
    }
    bool overlayTextBackgroundHasColor() const {
        return m_overlayTextBackgroundHasColor;
    }
    // Writes the current index when switched on, 0 when switched off; the index stays.
    void setOverlayTextHasColor(bool on);
    void setOverlayTextBackgroundHasColor(bool on);
    bool showUserDefinedField() const {
        return m_showUserDefinedField;
    }
    void setShowUserDefinedField(bool on);
    QString userDefinedFieldText() const {
        return m_userDefinedFieldText;
    }
    void setUserDefinedFieldText(const QString& text);

    // "#rrggbb" in lower case.
    static QString ColorText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The read, on any thread: it uses only the handle.
    static OverlaySettingsWatcherResult Read(void* handle);

signals:
    void videoPaletteStringListChanged();
    void hasLensTempChanged();
    void textColorsAvailableChanged();
    void userDefinedFieldAvailableChanged();
    void showMessagesChanged();
    void showOverlayChanged();
    void showAgcRoiChanged();
    void showFocusRoiChanged();
    void showLogoChanged();
    void showFocusChanged();
    void showDateChanged();
    void showCameraInfoChanged();
    void showTimeChanged();
    void showIrigChanged();
    void showHourMeterChanged();
    void showFrontPanelTempChanged();
    void showFlagChanged();
    void showAirGapTempChanged();
    void showPaletteChanged();
    void showInternalTempChanged();
    void showFovChanged();
    void showStateNameChanged();
    void showZoomChanged();
    void showStatusPresetIntTimeChanged();
    void showFrameRateChanged();
    void showLensTempChanged();
    void showChassisTempChanged();
    void overlayTextColorIndexChanged();
    void overlayTextColorChanged();
    void overlayTextBackgroundColorIndexChanged();
    void overlayTextBackgroundColorChanged();
    void agcRoiColorIndexChanged();
    void agcRoiColorChanged();
    void focusRoiColorIndexChanged();
    void focusRoiColorChanged();
    void overlayTextHasColorChanged();
    void overlayTextBackgroundHasColorChanged();
    void showUserDefinedFieldChanged();
    void userDefinedFieldTextChanged();

private:
    void apply(const OverlaySettingsWatcherResult& result);
    QColor colorOf(int index, const QColor& none) const;
    // Writes a colour index with the SDK's setter of its value (cut to 8 bits).
    void writeHasColor(bool& flag, bool on, int index, std::uint32_t (*write)(void*, unsigned char),
                       void (OverlaySettingsModel::*changed)());

    CPoolRead<OverlaySettingsWatcherResult> m_read;
    QStringList m_palette;
    bool m_hasLensTemp = false;
    bool m_textColorsAvailable = true;
    bool m_userDefinedFieldAvailable = false;
#define TYX_KDW_UI_OVERLAY_BOOL(name, Setter, sdk) bool m_##name = false;
#define TYX_KDW_UI_OVERLAY_COLOR(name, Setter, sdk, color, initial) int m_##name = initial;
    TYX_KDW_UI_OVERLAY_SETTINGS(TYX_KDW_UI_OVERLAY_BOOL, TYX_KDW_UI_OVERLAY_COLOR)
#undef TYX_KDW_UI_OVERLAY_BOOL
#undef TYX_KDW_UI_OVERLAY_COLOR
    bool m_overlayTextHasColor = false;
    bool m_overlayTextBackgroundHasColor = false;
    bool m_showUserDefinedField = false;
    QString m_userDefinedFieldText;
};
