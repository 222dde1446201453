// The overlay settings: the read of the table's values and the palette, their application, the
// setters and the commands.
#include "OverlaySettingsModel.h"

#include "CameraCapabilitiesModel.h"
#include "KdwCameraModel.h"
#include "kdw/kdwCapabilities.h"
#include "kdw/kdwSDK.h"

#include <cstring>

// Mirrors the camera's video overlay settings: a full read collects them in a record, apply copies
// the record into the members and emits signals, and setters send single changes back. The table
// TYX_KDW_UI_OVERLAY_SETTINGS is expanded three times with locally defined macros, for the read,
// the application and the setters, so a row added there reaches all three. The lens temperature
// flag, the user-defined field and the two "has colour" flags need extra rules and are handled by
// hand. Colours are held as palette indices and resolved through the palette list, which is why
// apply replaces that list first.
OverlaySettingsModel::OverlaySettingsModel(QObject* parent) : SettingsModel(parent) {}

OverlaySettingsModel::~OverlaySettingsModel() = default;

QString OverlaySettingsModel::ColorText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    QString text(QLatin1Char('#'));
    // Each channel becomes two hexadecimal digits padded with 0, so the text has seven characters,
    // a form QColor can parse: 255, 128, 5 gives "#ff8005".
    for (unsigned channel : {unsigned(red), unsigned(green), unsigned(blue)})
        text.append(QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')));
    return text;
}

// Works only on the handle and the returned record and touches no member of the model; the members
// change later, in apply.
OverlaySettingsModel::OverlaySettingsWatcherResult OverlaySettingsModel::Read(void* handle) {
    using Byte = std::uint8_t;
    OverlaySettingsWatcherResult r;
    // Zeroed first, so entries the SDK does not fill come out as black instead of undefined
    // values.
    kdwSRGB palette[kPaletteSize] = {};
    kdwGetVideoOverlayPalette(handle, palette);
    for (int i = 0; i < kPaletteSize; ++i) {
        // The record stores the palette flat, three bytes per entry: entry 5 occupies positions
        // 15, 16 and 17. The loop in apply relies on the same layout.
        r.palette[3 * i] = palette[i].red;
        r.palette[3 * i + 1] = palette[i].green;
        r.palette[3 * i + 2] = palette[i].blue;
    }
// The macro must accept each column of a table row, even those it has no use for, such as Setter
// here. The row's name selects the record field and sdk completes the name of the SDK getter.
#define TYX_KDW_UI_OVERLAY_BOOL(name, Setter, sdk)                                                           \
    r.name = ReadValue<bool>([&](bool* v) { return kdwGet##sdk(handle, v); });
#define TYX_KDW_UI_OVERLAY_COLOR(name, Setter, sdk, color, initial)                                          \
    r.name = ReadValue<Byte>([&](Byte* v) { return kdwGet##sdk(handle, v); });
    // Expands to one read per table row; a row is either a bool or a one-byte colour index.
    TYX_KDW_UI_OVERLAY_SETTINGS(TYX_KDW_UI_OVERLAY_BOOL, TYX_KDW_UI_OVERLAY_COLOR)
#undef TYX_KDW_UI_OVERLAY_BOOL
#undef TYX_KDW_UI_OVERLAY_COLOR
    r.hasLensTemp = ReadValue<bool>([&](bool* v) { return kdwGetHasLensTemperature(handle, v); });
    r.textColorsAvailable =
        ReadValue<bool>([&](bool* v) { return kdwGetVideoOverlayTextColorsAvailable(handle, v); });
    r.userDefinedFieldAvailable =
        ReadValue<bool>([&](bool* v) { return kdwGetVideoOverlayUserDefinedFieldAvailable(handle, v); });
    // The field's switch and text are requested only if the camera reports the feature. Otherwise
    // both stay empty in the record, and apply leaves the held values alone.
    if (r.userDefinedFieldAvailable.has_value() && r.userDefinedFieldAvailable.value()) {
        r.showUserDefinedField =
            ReadValue<bool>([&](bool* v) { return kdwGetVideoOverlayShowUserDefinedField(handle, v); });
        // The zeroed buffer and the bounded strnlen belong together: the length never exceeds the
        // buffer, even if the text fills it without a terminating zero.
        char text[kUserTextBufferSize] = {};
        if (kdwGetVideoOverlayUserDefinedFieldText(handle, text, int(sizeof text)) == 0)
            r.userDefinedFieldText = QString::fromUtf8(text, qsizetype(strnlen(text, sizeof text)));
    }
    return r;
}

void OverlaySettingsModel::refresh() {
    // Read gathers the values and the lambda receives the finished record, so the members are
    // changed in apply and not during the camera reads.
    startFullRead(m_read, &OverlaySettingsModel::Read,
                  [this](const OverlaySettingsWatcherResult& result) { apply(result); });
}

// An empty value in the record means that it was not obtained, and the member then keeps what it
// had.
void OverlaySettingsModel::apply(const OverlaySettingsWatcherResult& r) {
    QStringList palette;
    for (int i = 0; i < kPaletteSize; ++i)
        palette.append(ColorText(r.palette[3 * i], r.palette[3 * i + 1], r.palette[3 * i + 2]));
    // Stored before the indices are applied: a colour signal can make a listener ask for the
    // colour at once, and colorOf must then find the new palette.
    m_palette = palette;
    emit videoPaletteStringListChanged();
// Emits for each value that was read, even an unchanged one, so a view showing something else
// returns to the camera's value. The values passed to takeChanged below signal only on a
// difference.
#define TYX_KDW_UI_OVERLAY_BOOL(name, Setter, sdk)                                                           \
    if (r.name.has_value()) {                                                                                \
        m_##name = r.name.value();                                                                           \
        emit name##Changed();                                                                                \
    }
// One macro serves all colour rows, so comparing member addresses picks out the two text colours
// that carry an on/off flag. For those, index 0 means off: reading 0 clears the flag, reading 7
// sets it.
#define TYX_KDW_UI_OVERLAY_COLOR(name, Setter, sdk, color, initial)                                          \
    if (r.name.has_value()) {                                                                                \
        m_##name = r.name.value();                                                                           \
        emit name##Changed();                                                                                \
        emit color##Changed();                                                                               \
        if (&m_##name == &m_overlayTextColorIndex) {                                                         \
            m_overlayTextHasColor = m_##name != 0;                                                           \
            emit overlayTextHasColorChanged();                                                               \
        } else if (&m_##name == &m_overlayTextBackgroundColorIndex) {                                        \
            m_overlayTextBackgroundHasColor = m_##name != 0;                                                 \
            emit overlayTextBackgroundHasColorChanged();                                                     \
        }                                                                                                    \
    }
    TYX_KDW_UI_OVERLAY_SETTINGS(TYX_KDW_UI_OVERLAY_BOOL, TYX_KDW_UI_OVERLAY_COLOR)
#undef TYX_KDW_UI_OVERLAY_BOOL
#undef TYX_KDW_UI_OVERLAY_COLOR
    const auto takeChanged = [](auto& held, const auto& value, auto changed) {
        // The member is updated before the signal, so a listener that reads the property back gets
        // the new value. The generic parameters let one helper serve both the flags and the text.
        if (value.has_value() && value.value() != held) {
            held = value.value();
            changed();
        }
    };
    takeChanged(m_hasLensTemp, r.hasLensTemp, [this] { emit hasLensTempChanged(); });
    takeChanged(m_textColorsAvailable, r.textColorsAvailable, [this] { emit textColorsAvailableChanged(); });
    takeChanged(m_userDefinedFieldAvailable, r.userDefinedFieldAvailable,
                [this] { emit userDefinedFieldAvailableChanged(); });
    // When the feature is unavailable, this value and the text below arrive empty, so neither the
    // members nor the view change.
    takeChanged(m_showUserDefinedField, r.showUserDefinedField,
                [this] { emit showUserDefinedFieldChanged(); });
    takeChanged(m_userDefinedFieldText, r.userDefinedFieldText,
                [this] { emit userDefinedFieldTextChanged(); });
}

QColor OverlaySettingsModel::colorOf(int index, const QColor& none) const {
    // Index 0 stands for no colour, so the first palette entry is never returned. With a list of 4
    // entries, 1 to 3 give a colour; before the first read the list is empty and each index yields
    // the fallback.
    if (index < 1 || index >= m_palette.size())
        return none;
    return QColor(m_palette.at(index));
}

// Generates one setter per bool row. Each hands writeSetting the held member, the wanted value,
// the SDK call and the signal, so the rules for storing and notifying are shared by all rows.
#define TYX_KDW_UI_OVERLAY_BOOL(name, Setter, sdk)                                                           \
    void OverlaySettingsModel::set##Setter(bool on) {                                                        \
        writeSetting(                                                                                        \
            m_##name, on, [](void* handle, bool b) { return kdwSet##sdk(handle, b); },                       \
            [this] { emit name##Changed(); });                                                               \
    }
// A colour setter announces two properties, because the resolved colour depends on the index. The
// index has to lie within 0 to 255: the cast keeps only the low eight bits, so 256 would go out as
// 0.
#define TYX_KDW_UI_OVERLAY_COLOR(name, Setter, sdk, color, initial)                                          \
    void OverlaySettingsModel::set##Setter(int index) {                                                      \
        writeSetting(                                                                                        \
            m_##name, index,                                                                                 \
            [](void* handle, int i) { return kdwSet##sdk(handle, static_cast<unsigned char>(i)); },          \
            [this] {                                                                                         \
                emit name##Changed();                                                                        \
                emit color##Changed();                                                                       \
            });                                                                                              \
    }
TYX_KDW_UI_OVERLAY_SETTINGS(TYX_KDW_UI_OVERLAY_BOOL, TYX_KDW_UI_OVERLAY_COLOR)
#undef TYX_KDW_UI_OVERLAY_BOOL
#undef TYX_KDW_UI_OVERLAY_COLOR

void OverlaySettingsModel::writeHasColor(bool& flag, bool on, int index,
                                         std::uint32_t (*write)(void*, unsigned char),
                                         void (OverlaySettingsModel::*changed)()) {
    // Returning early on an unchanged flag avoids a needless camera write. The flag is a reference
    // to the caller's member, which lets the text and its background share this code.
    if (on == flag)
        return;
    // Switched off, the camera draws nothing; the index is kept for switching on again.
    write(sdkHandle(), on ? static_cast<unsigned char>(index) : 0);
    // Only the flag changes here. With index 5 held, switching off sends 0 and switching on again
    // sends 5.
    flag = on;
    // The signal is passed as a member pointer and called after the flag is stored, so listeners
    // read the new state.
    emit(this->*changed)();
}

void OverlaySettingsModel::setOverlayTextHasColor(bool on) {
    // The address of the SDK function is passed, so its signature must match the write parameter
    // of writeHasColor exactly.
    writeHasColor(m_overlayTextHasColor, on, m_overlayTextColorIndex, &kdwSetVideoOverlayTextColor,
                  &OverlaySettingsModel::overlayTextHasColorChanged);
}

void OverlaySettingsModel::setOverlayTextBackgroundHasColor(bool on) {
    writeHasColor(m_overlayTextBackgroundHasColor, on, m_overlayTextBackgroundColorIndex,
                  &kdwSetVideoOverlayTextBackground,
                  &OverlaySettingsModel::overlayTextBackgroundHasColorChanged);
}

void OverlaySettingsModel::setShowUserDefinedField(bool on) {
    if (on == m_showUserDefinedField)
        return;
    // The member follows the camera: it takes the new value only if the SDK answers 0.
    if (kdwSetVideoOverlayShowUserDefinedField(sdkHandle(), on) == 0)
        m_showUserDefinedField = on;
    // Refused, the signal makes the view show the kept value again.
    emit showUserDefinedFieldChanged();
}

void OverlaySettingsModel::setUserDefinedFieldText(const QString& text) {
    if (text == m_userDefinedFieldText)
        return;
    // The text goes out as UTF-8, the encoding Read decodes. The member changes only on success.
    if (kdwSetVideoOverlayUserDefinedFieldText(sdkHandle(), text.toUtf8().constData()) == 0)
        m_userDefinedFieldText = text;
    // Emitted after a refusal too, so an edit field returns to the text still held.
    emit userDefinedFieldTextChanged();
}

// Switches the "show" items through their own setters, so each one is written and signalled
// separately. Items that depend on a sensor or an optional feature are skipped when it is absent.
void OverlaySettingsModel::setAllShowBoolsTo(bool b) {
    KdwCameraModel* const model = cameraModel();
    // Without a camera model or its capabilities, the four flags below are false and those
    // temperatures are left out, while the other items are still switched.
    const CameraCapabilitiesModel* caps = model ? model->cameraCapabilitiesModel() : nullptr;
    const bool frontPanel = caps && caps->hasFrontPanelTemperature();
    const bool airGap = caps && caps->hasAirGapTemperature();
    const bool internal = caps && caps->hasInternalTemperature();
    const bool chassis = caps && caps->hasChassisTemperature();
    setShowAgcRoi(b);
    setShowFocusRoi(b);
    setShowLogo(b);
    setShowFocus(b);
    setShowDate(b);
    setShowCameraInfo(b);
    setShowTime(b);
    setShowIrig(b);
    setShowHourMeter(b);
    if (frontPanel)
        setShowFrontPanelTemp(b);
    setShowFlag(b);
    if (airGap)
        setShowAirGapTemp(b);
    setShowPalette(b);
    if (internal)
        setShowInternalTemp(b);
    setShowFov(b);
    setShowStateName(b);
    setShowZoom(b);
    setShowStatusPresetIntTime(b);
    setShowFrameRate(b);
    // Unlike the four temperatures above, the lens temperature and the user-defined field are
    // gated by flags this model took from its own last read, so they are skipped until a read has
    // reported them.
    if (m_hasLensTemp)
        setShowLensTemp(b);
    if (chassis)
        setShowChassisTemp(b);
    if (m_userDefinedFieldAvailable)
        setShowUserDefinedField(b);
}

void OverlaySettingsModel::useDefaults() {
    kdwVideoOverlayUseDefaults(sdkHandle());
    // The defaults are set inside the camera, so the held values no longer reflect it until a full
    // read fetches them again.
    refresh();
}

void OverlaySettingsModel::clearMessage() {
    // No member mirrors the message, so nothing has to be read back or signalled.
    kdwVideoOverlayClearMessage(sdkHandle());
}
