// The Video tab: the format and AGC mode texts, the read and its application, the setters and
// the format list that follows the manufacturing mode.
#include "VideoTabModel.h"

#include "CameraCapabilitiesModel.h"
#include "KdwCameraModel.h"
#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"

#include <cmath>
#include <cstring>

namespace {

// A read value that differs from the held one replaces it, with its signal; a float or double
// compares as different when either side is NaN.
template <class H, class T, class Changed>
bool TakeVideoChanged(H& held, const tyx::nullable<T>& value, Changed changed) {
    // The read value is converted to the held type before the comparison. With a float held and a
    // double read, a difference too small for a float is no change; without the conversion, 0.1
    // read as a double would differ from a held 0.1f at every read.
    if (!value.has_value() || held == H(value.value()))
        return false;
    // Stored before the callback, so that a handler which reads the property gets the new value.
    held = H(value.value());
    changed();
    return true;
}

// A read value replaces the held one, with its signal, changed or not.
template <class H, class T, class Changed>
void TakeVideo(H& held, const tyx::nullable<T>& value, Changed changed) {
    // An absent value means that the query failed or was not made; the held value stays and
    // nothing is announced.
    if (!value.has_value())
        return;
    held = H(value.value());
    changed();
}

// The SDK write of one value, narrowed to the type the SDK takes.
template <class Sdk, class T> auto Writer(std::uint32_t (*call)(void*, Sdk)) {
    // The function pointer is captured by value, so the returned callable may outlive this call.
    // The cast keeps only the low bits of an integer that is too wide: 65536 as an unsigned short
    // becomes 0, which is why the manual limit setters test the range first.
    return [call](void* handle, const T& value) { return call(handle, static_cast<Sdk>(value)); };
}

} // namespace

// The offered formats depend on the manufacturing mode as well as on the camera, so the mode is
// followed here. Without a camera model there is nothing to follow, and manufacturingMode()
// answers false.
VideoTabModel::VideoTabModel(QObject* parent) : PatternTabModel(parent) {
    if (KdwCameraModel* model = cameraModel())
        connect(model, &KdwCameraModel::manufacturingModeChanged, this,
                &VideoTabModel::onManufacturingModeChanged);
}

VideoTabModel::~VideoTabModel() = default;

// An unknown code still gets a text, so the list built by UpdateFormatStrings has one string for
// each offered code. The text is translated at the call; strings already built keep the language
// of that moment.
QString VideoTabModel::FormatText(int code) {
    switch (code) {
    case 0:
        return tr("NTSC");
    case 1:
        return tr("PAL");
    case 2:
        return tr("SVGA");
    case 3:
        return tr("NTSC (Square Pixel)");
    case 4:
        return tr("PAL (Square Pixel)");
    case 5:
        return tr("720p @ 60Hz");
    case 6:
        return tr("SXGA");
    case 7:
        return tr("1080p @ 24Hz");
    case 8:
        return tr("1080p @ 30Hz");
    case 9:
        return tr("1080p @ 60Hz");
    case 10:
        return tr("720p @ 59.9Hz");
    case 11:
        return tr("1080p @ 29.9Hz");
    case 12:
        return tr("720p @ 50Hz");
    case 13:
        return tr("1080p @ 25Hz");
    case 101: // NTSC square pixel as some boards report it
        return tr("480i");
    case 102: // PAL square pixel as some boards report it
        return tr("576i");
    default:
        return tr("Unknown Format");
    }
}

QString VideoTabModel::AgcModeText(int code) {
    switch (code) {
    case AGC_PLATEAU:
        return tr("Plateau");
    case AGC_DDE:
        return tr("DDE");
    case AGC_LINEAR:
        return tr("Auto Linear");
    case AGC_MANUAL:
        return tr("Manual Linear");
    default:
        return tr("Unknown Mode");
    }
}

// Derived from m_formatCode alone, so code that changes the format code has to raise isSDChanged
// too, as apply and setFormatIndex do.
bool VideoTabModel::isSD() const {
    return m_formatCode == 0 || m_formatCode == 1 || m_formatCode == 3 || m_formatCode == 4;
}

VideoTabModel::VideoSettings VideoTabModel::Read(void* h, bool hasUpdateRate, bool hasTemporalFilter) {
    using Byte = std::uint8_t;
    using Word = std::uint16_t;
    VideoSettings r;
    Byte board = 0, type = 0, subtype = 0;
    // These three queries are a gate: the first that fails ends the read with every value absent,
    // and apply then changes nothing. The type and subtype serve no other purpose here, while the
    // board also decides the AGC modes below.
    if (kdwGetBoardType(h, &board) != 0 || kdwGetCameraType(h, &type) != 0 ||
        kdwGetCameraSubtype(h, &subtype) != 0)
        return r;
    tyx::TArray<unsigned char> codes;
    if (kdwGetVideoFormats(h, codes) == 0) {
        QList<Byte> formats;
        for (unsigned char code : codes)
            formats.append(code);
        r.formats = formats;
    }
    r.format = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoFormat(h, v); });
    r.overlayEnabled = ReadValue<bool>([&](bool* v) { return kdwGetVideoOverlayEnabled(h, v); });
    r.filterRateEnabled = ReadValue<bool>([&](bool* v) { return kdwGetVideoAGCFilterRateEnabled(h, v); });
    r.filterRate = ReadValue<double>([&](double* v) { return kdwGetVideoAGCFilterRate(h, v); });
    r.dampeningEnabled = ReadValue<bool>([&](bool* v) { return kdwGetVideoAGCDampeningEnabled(h, v); });
    r.dampening = ReadValue<float>([&](float* v) { return kdwGetVideoAGCDampening(h, v); });
    // The order of this list is the order of the rows in the tab. On kZandorBoard the DDE mode is
    // left out, so AGC_LINEAR is row 1 there and row 2 on other boards.
    QList<Byte> modes = {AGC_PLATEAU};
    if (board != kZandorBoard)
        modes.append(AGC_DDE);
    modes.append(AGC_LINEAR);
    modes.append(AGC_MANUAL);
    r.agcModes = modes;
    r.agcMethod = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoAGCMethod(h, v); });
    r.plateauP = ReadValue<std::uint32_t>([&](unsigned* v) { return kdwGetVideoAGCPlateauP(h, v); });
    r.brightness = ReadValue<std::int8_t>([&](signed char* v) { return kdwGetVideoBrightness(h, v); });
    r.contrast = ReadValue<std::int8_t>([&](signed char* v) { return kdwGetVideoContrast(h, v); });
    r.manualLow = ReadValue<Word>([&](Word* v) { return kdwGetVideoAGCManualLow(h, v); });
    r.manualHigh = ReadValue<Word>([&](Word* v) { return kdwGetVideoAGCManualHigh(h, v); });
    r.ddeSharpness = ReadValue<Word>([&](Word* v) { return kdwGetVideoAGCDDESharpness(h, v); });
    tyx::TArray<kdwSDirEntry> entries;
    if (kdwListPalettes(h, entries) == 0) {
        QStringList names;
        for (const kdwSDirEntry& entry : entries)
            names.append(QString::fromUtf8(entry.name.c_str(), qsizetype(entry.name.length())));
        r.paletteNames = names;
    }
    char name[kPaletteNameSize] = {};
    // The length is bounded by the buffer, so a name that fills it without a terminating zero is
    // not read past its end.
    if (kdwGetPalette(h, name, int(sizeof name)) == 0)
        r.palette = QString::fromUtf8(name, qsizetype(strnlen(name, sizeof name)));
    // Queried only when the camera has the feature; otherwise the value stays absent and apply
    // keeps what is held.
    if (hasUpdateRate)
        r.updateRate = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoUpdateRate(h, v); });
    if (hasTemporalFilter) {
        r.temporalFilter = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoTemporalFilter(h, v); });
        r.temporalFilterThreshold =
            ReadValue<Word>([&](Word* v) { return kdwGetVideoTemporalFilterThreshold(h, v); });
    }
    return r;
}

void VideoTabModel::refresh() {
    // The task gets copies of the two flags it consults, not the model.
    KdwCameraModel* const model = cameraModel();
    // Both flags are settled on the calling thread before the read starts, and both are false
    // without a camera model. A capability that changes during the read counts only at the next
    // refresh.
    const bool updateRate = model && model->cameraCapabilitiesModel()->hasUpdateRate();
    const bool temporalFilter = model && model->cameraCapabilitiesModel()->hasTemporalFilter();
    startFullRead(
        m_read,
        [updateRate, temporalFilter](void* handle) { return Read(handle, updateRate, temporalFilter); },
        [this](const VideoSettings& settings) { apply(settings); });
}

bool VideoTabModel::manufacturingMode() const {
    const KdwCameraModel* model = cameraModel();
    return model && model->manufacturingMode();
}

// Chooses between the full list and the camera's own, and answers whether the offered list was
// replaced. It does not touch m_formatIndex: after true, the held row may belong to the old list
// and the caller has to look it up again.
bool VideoTabModel::offerFormats() {
    const QList<std::uint8_t>& wanted = manufacturingMode() ? m_allFormats : m_cameraFormats;
    if (wanted == m_offeredFormats)
        return false;
    m_offeredFormats = wanted;
    UpdateFormatStrings();
    return true;
}

// Row i of the strings describes entry i of m_offeredFormats, and setFormatIndex relies on that
// match to turn a row into a code. The two lists must therefore change together.
void VideoTabModel::UpdateFormatStrings() {
    m_formatStrings.clear();
    for (std::uint8_t code : m_offeredFormats)
        m_formatStrings.append(FormatText(code));
    emit formatStringsChanged();
}

// Finds the held code among the offered ones: code 9 is row 2 in the codes 0, 1, 9 and row 1 in 5,
// 9. A code that is not offered gives -1.
void VideoTabModel::updateFormatIndex() {
    const int row = int(m_offeredFormats.indexOf(m_formatCode));
    if (row == m_formatIndex)
        return;
    m_formatIndex = row;
    emit formatIndexChanged();
}

void VideoTabModel::onManufacturingModeChanged() {
    if (!offerFormats())
        return;
    // Unlike updateFormatIndex, this announces the row even when its number is the same, since the
    // strings around it have just been replaced.
    m_formatIndex = int(m_offeredFormats.indexOf(m_formatCode));
    emit formatIndexChanged();
}

// The order matters: each list is applied before the value whose row is looked up in it, for the
// formats, the AGC modes and the palettes alike. In another order a row would be taken from the
// previous list.
void VideoTabModel::apply(const VideoSettings& r) {
    if (r.formats.has_value()) {
        if (r.formats.value() != m_cameraFormats)
            m_cameraFormats = r.formats.value();
        // Called even when the camera's list is unchanged, because the offered list also depends
        // on the mode. In manufacturing mode a new camera list is stored above but not offered
        // until the mode ends.
        offerFormats();
    }
    if (r.format.has_value()) {
        if (r.format.value() != m_formatCode) {
            m_formatCode = r.format.value();
            // Raised on a change of code even when the answer stays the same, as from 7 to 8.
            emit isSDChanged();
        }
        // With nothing offered there is no row to find, so the index keeps its value instead of
        // being looked up.
        if (!m_offeredFormats.isEmpty())
            updateFormatIndex();
    }
    TakeVideoChanged(m_showOverlay, r.overlayEnabled, [this] { emit showOverlayChanged(); });
    TakeVideoChanged(m_useFilterRate, r.filterRateEnabled, [this] { emit useFilterRateChanged(); });
    TakeVideoChanged(m_filterRate, r.filterRate, [this] { emit filterRateChanged(); });
    TakeVideoChanged(m_useFilterDampening, r.dampeningEnabled, [this] { emit useFilterDampeningChanged(); });
    // The lock is not stored but follows from the held dampening, so its state is noted before the
    // new value is taken and compared afterwards. This way its signal is raised only when the lock
    // really flips.
    const bool locked = lockFilterDampening();
    TakeVideoChanged(m_filterDampening, r.dampening, [this] { emit filterDampeningChanged(); });
    if (lockFilterDampening() != locked)
        emit lockFilterDampeningChanged();
    // The strings are rebuilt together with the codes, so that a row means the same mode in both
    // lists.
    if (r.agcModes.has_value() && r.agcModes.value() != m_agcModes) {
        m_agcModes = r.agcModes.value();
        m_agcModeStrings.clear();
        for (std::uint8_t code : m_agcModes)
            m_agcModeStrings.append(AgcModeText(code));
        emit agcModeStringsChanged();
    }
    if (r.agcMethod.has_value()) {
        TakeVideoChanged(m_agcMode, r.agcMethod, [this] { emit agcModeChanged(); });
        const QList<std::uint8_t> modes = r.agcModes.has_value() ? r.agcModes.value() : m_agcModes;
        // The row is -1 when the method is not in the list, as for AGC_DDE on kZandorBoard. It is
        // wrapped in a nullable only so that TakeVideoChanged can compare and announce it.
        const tyx::nullable<int> row(int(modes.indexOf(r.agcMethod.value())));
        TakeVideoChanged(m_agcModeIndex, row, [this] { emit agcModeIndexChanged(); });
    }
    TakeVideoChanged(m_plateauP, r.plateauP, [this] { emit plateauPChanged(); });
    TakeVideoChanged(m_brightness, r.brightness, [this] { emit brightnessChanged(); });
    TakeVideoChanged(m_contrast, r.contrast, [this] { emit contrastChanged(); });
    TakeVideoChanged(m_manualLow, r.manualLow, [this] { emit manualLowChanged(); });
    TakeVideoChanged(m_manualHigh, r.manualHigh, [this] { emit manualHighChanged(); });
    TakeVideoChanged(m_ddeSharpness, r.ddeSharpness, [this] { emit ddeSharpnessChanged(); });
    TakeVideoChanged(m_palettes, r.paletteNames, [this] { emit palettesChanged(); });
    // The row is looked up only when the names and the current palette come from the same read; if
    // either is missing, the held row stays. A palette that is not among the names gives -1.
    if (r.paletteNames.has_value() && r.palette.has_value()) {
        const tyx::nullable<int> row(int(m_palettes.indexOf(r.palette.value())));
        TakeVideoChanged(m_paletteIndex, row, [this] { emit paletteIndexChanged(); });
    }
    // These three are announced after each read that brought a value, so a handler must not take
    // their signals as proof of a change.
    TakeVideo(m_updateRate, r.updateRate, [this] { emit selectedUpdateRateIndexChanged(); });
    TakeVideo(m_temporalFilter, r.temporalFilter, [this] { emit selectedTemporalFilterIndexChanged(); });
    TakeVideo(m_temporalFilterThreshold, r.temporalFilterThreshold,
              [this] { emit temporalFilterThresholdChanged(); });
}

// The camera is written first, and a refusal leaves the code, the row and the signals alone. The
// held row may be -1 for a format that is not offered, but -1 cannot be chosen.
void VideoTabModel::setFormatIndex(int index) {
    if (index == m_formatIndex || index < 0 || index >= m_offeredFormats.size())
        return;
    const std::uint8_t code = m_offeredFormats.at(index);
    if (kdwSetVideoFormat(sdkHandle(), code) != 0)
        return;
    // The code and the row are both stored before the first signal, so that a handler of either
    // one sees a matching pair.
    m_formatCode = code;
    m_formatIndex = index;
    emit formatIndexChanged();
    emit isSDChanged();
}

void VideoTabModel::setAgcModeIndex(int index) {
    if (index == m_agcModeIndex || index < 0 || index >= m_agcModes.size())
        return;
    // The row has to go through the list, as its meaning depends on the board: row 1 writes
    // AGC_LINEAR on kZandorBoard and AGC_DDE on others.
    const std::uint8_t code = m_agcModes.at(index);
    if (kdwSetVideoAGCMethod(sdkHandle(), code) != 0)
        return;
    m_agcMode = code;
    m_agcModeIndex = index;
    emit agcModeIndexChanged();
    emit agcModeChanged();
}

void VideoTabModel::setShowOverlay(bool on) {
    accept(m_showOverlay, on, Writer<bool, bool>(&kdwSetVideoOverlayEnabled),
           [this] { emit showOverlayChanged(); });
}

void VideoTabModel::setUseFilterRate(bool on) {
    accept(m_useFilterRate, on, Writer<bool, bool>(&kdwSetVideoAGCFilterRateEnabled),
           [this] { emit useFilterRateChanged(); });
}

void VideoTabModel::setFilterRate(float hertz) {
    // The property is a float and the SDK takes a double, hence the two types given to Writer;
    // widening does not change the value.
    accept(m_filterRate, hertz, Writer<double, float>(&kdwSetVideoAGCFilterRate),
           [this] { emit filterRateChanged(); });
}

void VideoTabModel::setUseFilterDampening(bool on) {
    accept(m_useFilterDampening, on, Writer<bool, bool>(&kdwSetVideoAGCDampeningEnabled),
           [this] { emit useFilterDampeningChanged(); });
}

void VideoTabModel::setFilterDampening(float dampening) {
    if (dampening == m_filterDampening || kdwSetVideoAGCDampening(sdkHandle(), dampening) != 0)
        return;
    // Taken before the assignment, since the lock follows from the dampening and would otherwise
    // be compared with itself.
    const bool locked = lockFilterDampening();
    m_filterDampening = dampening;
    emit filterDampeningChanged();
    if (lockFilterDampening() != locked)
        emit lockFilterDampeningChanged();
}

// Locking means writing a dampening of 0 and remembering the value it replaces. From 12.5, a lock
// keeps 12.5 in m_unlockDampening and writes 0; the unlock writes 12.5 again. The early return
// matters: a second lock would otherwise overwrite the remembered value with the 0 in force.
void VideoTabModel::setLockFilterDampening(bool lock) {
    if (lock == lockFilterDampening())
        return;
    if (lock)
        m_unlockDampening = m_filterDampening;
    const float written = lock ? 0.0f : m_unlockDampening;
    // On a refusal neither the dampening nor the lock changes, and no signal is raised.
    if (kdwSetVideoAGCDampening(sdkHandle(), written) != 0)
        return;
    m_filterDampening = written;
    emit filterDampeningChanged();
    emit lockFilterDampeningChanged();
}

void VideoTabModel::setPlateauP(uint p) {
    accept(m_plateauP, p, Writer<unsigned, uint>(&kdwSetVideoAGCPlateauP),
           [this] { emit plateauPChanged(); });
}

void VideoTabModel::setManualLow(int counts) {
    // Tested before the narrowing, which would turn -1 into 65535 and 65536 into 0. A value
    // outside the range is dropped, not clamped, and raises no signal.
    if (counts >= 0 && counts <= 0xFFFF)
        accept(m_manualLow, counts, Writer<unsigned short, int>(&kdwSetVideoAGCManualLow),
               [this] { emit manualLowChanged(); });
}

void VideoTabModel::setManualHigh(int counts) {
    if (counts >= 0 && counts <= 0xFFFF)
        accept(m_manualHigh, counts, Writer<unsigned short, int>(&kdwSetVideoAGCManualHigh),
               [this] { emit manualHighChanged(); });
}

void VideoTabModel::setDdeSharpness(int sharpness) {
    // Both ends are included: 1 and 7 are passed on, while 0 and 8 write nothing.
    if (sharpness >= 1 && sharpness <= 7)
        accept(m_ddeSharpness, sharpness, Writer<unsigned short, int>(&kdwSetVideoAGCDDESharpness),
               [this] { emit ddeSharpnessChanged(); });
}

void VideoTabModel::setBrightness(int brightness) {
    accept(m_brightness, brightness, Writer<signed char, int>(&kdwSetVideoBrightness),
           [this] { emit brightnessChanged(); });
}

void VideoTabModel::setContrast(int contrast) {
    accept(m_contrast, contrast, Writer<signed char, int>(&kdwSetVideoContrast),
           [this] { emit contrastChanged(); });
}

void VideoTabModel::setPaletteIndex(int index) {
    if (index == m_paletteIndex || index < 0 || index >= m_palettes.size())
        return;
    // The palette is loaded by name, encoded in UTF-8 just as Read decodes the names. The
    // temporary byte array lives until the end of the full expression, so the pointer is valid
    // throughout the call.
    if (kdwLoadPalette(sdkHandle(), m_palettes.at(index).toUtf8().constData()) == 0) {
        m_paletteIndex = index;
        emit paletteIndexChanged();
    }
}

// Here the index itself is the code sent to the SDK, without a list in between as for the formats
// and AGC modes.
void VideoTabModel::setSelectedUpdateRateIndex(int index) {
    WriteSetting(
        m_updateRate, index, [this] { return sdkHandle(); },
        Writer<unsigned char, int>(&kdwSetVideoUpdateRate),
        [this] { emit selectedUpdateRateIndexChanged(); });
}

void VideoTabModel::setSelectedTemporalFilterIndex(int index) {
    WriteSetting(
        m_temporalFilter, index, [this] { return sdkHandle(); },
        Writer<unsigned char, int>(&kdwSetVideoTemporalFilter),
        [this] { emit selectedTemporalFilterIndexChanged(); });
}

// Read asks for the threshold only when the camera has a temporal filter; on another camera a
// refresh leaves the held value as it is.
void VideoTabModel::setTemporalFilterThreshold(uint threshold) {
    WriteSetting(
        m_temporalFilterThreshold, threshold, [this] { return sdkHandle(); },
        Writer<unsigned short, uint>(&kdwSetVideoTemporalFilterThreshold),
        [this] { emit temporalFilterThresholdChanged(); });
}
