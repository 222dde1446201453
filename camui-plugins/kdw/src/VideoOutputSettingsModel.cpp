// The video output settings: the read, its application, the zoom and display-size tables and the
// setters.
#include "VideoOutputSettingsModel.h"

#include "kdw/kdwCapabilities.h"
#include "kdw/kdwCapabilities.hpp"
#include "kdw/kdwEnums.h"
#include "kdw/kdwSDK.h"

VideoOutputSettingsModel::VideoOutputSettingsModel(QObject* parent)
    : SettingsModel(parent), m_zoomFactors(nullptr) {}

VideoOutputSettingsModel::~VideoOutputSettingsModel() = default;

// The codes are not in order of size, so the scale has to come from this table: code 0 is a half,
// code 1 falls to the default of 1.0 and code 4 gives 1.3. The 0.0 of code 5 is a marker rather
// than a scale; a caller that multiplies by it gets an empty size.
float VideoOutputSettingsModel::ZoomScale(int code) {
    switch (code) {
    case 0: // "1/2x"
        return 0.5f;
    case 2: // "2x"
        return 2.0f;
    case 3: // "4x"
        return 4.0f;
    case 4: // "4/3x", shown as 1.3
        return 1.3f;
    case 5: // "BestFit": no fixed magnification
        return 0.0f;
    default: // "1x" and unknown codes
        return 1.0f;
    }
}

// The frame rate plays no part, so codes that differ only in rate share a case. A format code
// without a case of its own is shown as 640 by 480.
QSize VideoOutputSettingsModel::DisplaySize(int format) {
    switch (format) {
    case 1:   // PAL
    case 4:   // PAL-SP
    case 102: // PAL-SP on some boards
        return {640, 512};
    case 2: // SVGA
        return {800, 600};
    case 5:  // 720P60Hz
    case 10: // 720P599Hz
    case 12: // 720P50Hz
        return {1280, 720};
    case 6: // SXGA
        return {1280, 1024};
    case 7:  // 1080P24Hz
    case 8:  // 1080P30Hz
    case 9:  // 1080P60Hz
    case 11: // 1080P299Hz
    case 13: // 1080P25Hz
        return {1920, 1080};
    default: // NTSC, NTSC-SP (3, or 101 on some boards) and anything else
        return {640, 480};
    }
}

// Worked out from the held format code at each call, which is why the property is announced by
// videoFormatChanged and no size has to be kept in step.
QSize VideoOutputSettingsModel::displaySize() const {
    return DisplaySize(m_videoFormat);
}

VideoOutputSettingsModel::VideoOutputSettingsWatcherResult VideoOutputSettingsModel::Read(void* handle) {
    using Byte = std::uint8_t;
    VideoOutputSettingsWatcherResult result;
    tyx::TArray<unsigned char> codes;
    // An empty list that was answered with 0 is still a value and clears the rows in
    // takeZoomFactors; a failed call leaves the list absent and the rows as they are.
    if (kdwGetVideoZoomFactors(handle, codes) == 0) {
        tyx::TArray<Byte> factors;
        for (unsigned char code : codes)
            factors.push_back(code);
        result.zoomFactors = factors;
    }
    result.positionWritable =
        ReadValue<bool>([&](bool* v) { return kdwGetVideoPositionWritable(handle, v); });
    result.videoFormat = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoFormat(handle, v); });
    result.position = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoPosition(handle, v); });
    result.zoomFactor = ReadValue<Byte>([&](Byte* v) { return kdwGetVideoZoomFactor(handle, v); });
    short x = 0, y = 0;
    // Both coordinates come from one call, so they are present or absent together.
    if (kdwGetVideoOffset(handle, &x, &y) == 0)
        result.offset = QPoint(x, y);
    return result;
}

void VideoOutputSettingsModel::refresh() {
    startFullRead(m_read, &VideoOutputSettingsModel::Read,
                  [this](const VideoOutputSettingsWatcherResult& result) { apply(result); });
}

void VideoOutputSettingsModel::apply(const VideoOutputSettingsWatcherResult& r) {
    if (r.position.has_value() && int(r.position.value()) != m_position) {
        m_position = r.position.value();
        emit selectedVideoOutputPositionIndexChanged();
    }
    if (r.positionWritable.has_value() && r.positionWritable.value() != m_canChangePosition) {
        m_canChangePosition = r.positionWritable.value();
        emit canChangePositionChanged();
    }
    // The list is taken before the current factor, because the row of that factor is looked up in
    // it below.
    if (r.zoomFactors.has_value())
        takeZoomFactors(r.zoomFactors.value());
    if (r.zoomFactor.has_value()) {
        if (int(r.zoomFactor.value()) != m_zoomCode) {
            m_zoomCode = r.zoomFactor.value();
            emit zoomFactorChanged();
        }
        // Searched even when the code is unchanged, since a new list can move it: code 2 is row 2
        // in the codes 0, 1, 2 but row 1 in 1, 2.
        const int row = m_zoomFactors.findFirstIndexOfValue(m_zoomCode);
        if (row != m_zoomIndex) {
            m_zoomIndex = row;
            emit selectedZoomFactorIndexChanged();
        }
    }
    if (r.offset.has_value())
        takeOffset(r.offset.value());
    if (r.videoFormat.has_value() && int(r.videoFormat.value()) != m_videoFormat) {
        m_videoFormat = r.videoFormat.value();
        emit videoFormatChanged();
    }
}

void VideoOutputSettingsModel::takeZoomFactors(const tyx::TArray<std::uint8_t>& codes) {
    QList<int> values;
    for (std::uint8_t code : codes)
        values.append(code);
    // The comparison goes element by element, so the same codes in another order count as a new
    // list.
    if (values == m_zoomFactors.values())
        return;
    m_zoomFactors.removeAll();
    for (int code : values) {
        // A code without a text keeps its row, with an empty label, so that row numbers still
        // match the camera's list.
        const char* text = kdwVideoZoomFactorText(code);
        m_zoomFactors.append(text ? QString::fromUtf8(text) : QString(), code);
    }
    // The selected row means another factor now.
    emit selectedZoomFactorIndexChanged();
}

void VideoOutputSettingsModel::takeOffset(const QPoint& offset) {
    if (offset == m_offset)
        return;
    const QPoint before = m_offset;
    // The whole point is stored before the first signal, so a handler of the X signal already
    // reads the new Y. Going from (0, 0) to (5, 0) raises the X signal and the point's signal but
    // not the Y signal.
    m_offset = offset;
    if (offset.x() != before.x())
        emit videoOutputXOffsetChanged();
    if (offset.y() != before.y())
        emit videoOutputYOffsetChanged();
    emit videoOutputOffsetChanged();
}

float VideoOutputSettingsModel::convertZoomFactorIndexToRealZoomFactor(int index) const {
    // Also covers -1, the selected row before the first read.
    if (index < 0 || index >= m_zoomFactors.size())
        return 1.0f;
    return ZoomScale(m_zoomFactors.valueAt(index));
}

void VideoOutputSettingsModel::setSelectedVideoOutputPositionIndex(int index) {
    writeSetting(
        m_position, index,
        [](void* handle, int position) {
            return kdwSetVideoPosition(handle, static_cast<unsigned char>(position));
        },
        [this] { emit selectedVideoOutputPositionIndexChanged(); });
}

void VideoOutputSettingsModel::setSelectedZoomFactorIndex(int index) {
    // A row outside the list has no code; the SDK would take -1 as 255.
    if (index == m_zoomIndex || index < 0 || index >= m_zoomFactors.size())
        return;
    // A handler of the row signal still reads the previous zoomScale; the new scale is announced
    // by zoomFactorChanged once the code is stored and written.
    m_zoomIndex = index;
    emit selectedZoomFactorIndexChanged();
    m_zoomCode = m_zoomFactors.valueAt(index);
    kdwSetVideoZoomFactor(sdkHandle(), static_cast<unsigned char>(m_zoomCode));
    emit zoomFactorChanged();
}

void VideoOutputSettingsModel::setVideoOutputXOffset(int x) {
    takeOffset(QPoint(x, m_offset.y()));
}

void VideoOutputSettingsModel::setVideoOutputYOffset(int y) {
    takeOffset(QPoint(m_offset.x(), y));
}

void VideoOutputSettingsModel::setVideoOutputOffset(const QPoint& offset) {
    takeOffset(offset);
}

// The SDK takes the offset as a pair of shorts, so both held coordinates go out in one call. No
// signal follows, because takeOffset raised them when the values were set.
void VideoOutputSettingsModel::applyVideoOffsetSettings() {
    kdwSetVideoOffset(sdkHandle(), static_cast<short>(m_offset.x()), static_cast<short>(m_offset.y()));
}
