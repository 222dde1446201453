#pragma once
// VideoOutputSettingsModel: the camera's video output as the Setup tab shows it: where the output
// window sits on the detector image (0 as the detector window, 1 centred, 2 at an offset), the
// zoom factors the camera offers and the current one, the X and Y offset, and the size of the
// output display that the video format gives.
//
// A settings model (SettingsModel). The read runs on the pool with the SDK handle and changes
// only what it read and what differs; an unchanged list of zoom factors is left alone. Position
// and zoom factor are written at once; the offsets are held until applyVideoOffsetSettings. A
// zoom row outside the list writes nothing and changes nothing.
#include "SettingsModel.h"
#include "StringIntDisplaySanityModel.h"

#include "tyx/Array.h"

#include <QPoint>
#include <QSize>

#include <cstdint>

class VideoOutputSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int selectedVideoOutputPositionIndex READ selectedVideoOutputPositionIndex WRITE
                   setSelectedVideoOutputPositionIndex NOTIFY selectedVideoOutputPositionIndexChanged)
    Q_PROPERTY(StringIntDisplaySanityModel* zoomFactorListModel READ zoomFactorListModel NOTIFY
                   zoomFactorListModelChanged)
    Q_PROPERTY(int selectedZoomFactorIndex READ selectedZoomFactorIndex WRITE setSelectedZoomFactorIndex
                   NOTIFY selectedZoomFactorIndexChanged)
    Q_PROPERTY(int videoOutputXOffset READ videoOutputXOffset WRITE setVideoOutputXOffset NOTIFY
                   videoOutputXOffsetChanged)
    Q_PROPERTY(int videoOutputYOffset READ videoOutputYOffset WRITE setVideoOutputYOffset NOTIFY
                   videoOutputYOffsetChanged)
    Q_PROPERTY(QPoint videoOutputOffset READ videoOutputOffset WRITE setVideoOutputOffset NOTIFY
                   videoOutputOffsetChanged)
    Q_PROPERTY(bool canChangePosition READ canChangePosition NOTIFY canChangePositionChanged)
    Q_PROPERTY(QSize displaySize READ displaySize NOTIFY videoFormatChanged)
    Q_PROPERTY(float zoomScale READ zoomScale NOTIFY zoomFactorChanged)
    Q_PROPERTY(bool videoFormatIsNtsc READ videoFormatIsNtsc NOTIFY videoFormatChanged)

public:
    // What a read found; each value is present only when its call answered 0.
    struct VideoOutputSettingsWatcherResult {
        tyx::nullable<std::uint8_t> position;
        tyx::nullable<bool> positionWritable;
        tyx::nullable<std::uint8_t> zoomFactor;
        tyx::nullable<QPoint> offset;
        tyx::nullable<std::uint8_t> videoFormat;
        tyx::nullable<tyx::TArray<std::uint8_t>> zoomFactors;
    };

    explicit VideoOutputSettingsModel(QObject* parent);
    ~VideoOutputSettingsModel() override;

    // Dropped while a read runs.
    void refresh() override;
    // Writes the held offsets; the only write of the offsets.
    Q_INVOKABLE void applyVideoOffsetSettings();
    // The magnification of the zoom factor in a row of the list; 1.0 outside the list.
    Q_INVOKABLE float convertZoomFactorIndexToRealZoomFactor(int index) const;

    int selectedVideoOutputPositionIndex() const { return m_position; }
    StringIntDisplaySanityModel* zoomFactorListModel() { return &m_zoomFactors; }
    int selectedZoomFactorIndex() const { return m_zoomIndex; }
    int videoOutputXOffset() const { return m_offset.x(); }
    int videoOutputYOffset() const { return m_offset.y(); }
    QPoint videoOutputOffset() const { return m_offset; }
    bool canChangePosition() const { return m_canChangePosition; }
    QSize displaySize() const;
    float zoomScale() const { return ZoomScale(m_zoomCode); }
    // NTSC (0) or NTSC-SP (3).
    bool videoFormatIsNtsc() const { return m_videoFormat == 0 || m_videoFormat == 3; }

    // Written at once; kept whatever the SDK answers.
    void setSelectedVideoOutputPositionIndex(int index);
    // Writes the zoom factor of that row at once; a row outside the list changes nothing.
    void setSelectedZoomFactorIndex(int index);
    // Held until applyVideoOffsetSettings.
    void setVideoOutputXOffset(int x);
    void setVideoOutputYOffset(int y);
    void setVideoOutputOffset(const QPoint& offset);

    // The magnification of an SDK zoom factor code (1.0 for an unknown code).
    static float ZoomScale(int code);
    // The output display's size for an SDK video format code.
    static QSize DisplaySize(int format);
    // The read, on any thread: it uses only the handle.
    static VideoOutputSettingsWatcherResult Read(void* handle);

signals:
    void selectedVideoOutputPositionIndexChanged();
    void zoomFactorListModelChanged();
    void selectedZoomFactorIndexChanged();
    void videoOutputXOffsetChanged();
    void videoOutputYOffsetChanged();
    void videoOutputOffsetChanged();
    void canChangePositionChanged();
    void videoFormatChanged();
    void zoomFactorChanged();

private:
    void apply(const VideoOutputSettingsWatcherResult& result);
    void takeZoomFactors(const tyx::TArray<std::uint8_t>& codes);
    // Stores the differing coordinates, each with its signal (x first), then the point's signal.
    void takeOffset(const QPoint& offset);

    CPoolRead<VideoOutputSettingsWatcherResult> m_read;
    StringIntDisplaySanityModel m_zoomFactors;
    // Neither index is shown before the first read.
    int m_position = 0;
    int m_zoomIndex = -1;
    QPoint m_offset;
    bool m_canChangePosition = true;
    int m_zoomCode = 1;    // "1x"
    int m_videoFormat = 0; // NTSC
};
