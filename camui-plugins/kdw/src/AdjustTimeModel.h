#pragma once
// AdjustTimeModel: the camera clock behind the clock dialog. It reads the camera's real-time clock
// into `cameraTime` (local time) on the global pool, one read at a time, and writes a new time
// into the real-time clock and the IRIG time at once on the GUI thread.
//
// The real-time clock keeps the year as one byte counting from 2000, so it holds the years 2000
// to 2255 alone: a time outside them (or an invalid one) is refused without a write, since the
// camera would otherwise show another year than the one set. `cameraTime` shows a written time
// only once the real-time clock took it; when the camera refuses it, the change signal alone is
// emitted, so that bound views fall back to the time the model still holds.
#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>

#include <cstdint>

class AdjustTimeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(QDateTime cameraTime READ cameraTime WRITE setCameraTime NOTIFY cameraTimeChanged)

public:
    // The result of one clock read, as the SDK gives the fields.
    struct Settings {
        std::uint8_t force = 0; // 1: announce the result even when it equals cameraTime
        std::uint8_t valid = 0; // 1: the clock read answered 0
        std::uint8_t year = 0;  // years since 2000
        std::uint8_t month = 0;
        std::uint8_t day = 0;
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
    };

    // The years the real-time clock can hold.
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2255;

    // Reads nothing until asked.
    explicit AdjustTimeModel(QObject* parent);
    ~AdjustTimeModel() override;

    bool refreshing() const { return m_refreshing; }
    bool hasRefreshed() const { return m_hasRefreshed; }
    QDateTime cameraTime() const { return m_cameraTime; }
    // Writes the time (as given, without conversion) into both clocks, unless it equals
    // cameraTime, is invalid or lies outside kFirstYear to kLastYear.
    void setCameraTime(const QDateTime& time);

    // Read the camera clock (ignored while a read runs); getCameraTime() announces its result
    // even when it is unchanged.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void getCameraTime();
    // The computer's local time, to the millisecond, into the camera clock.
    Q_INVOKABLE void syncCameraTimeToPC();

    // The read, on any thread, with the handle it was given.
    static Settings Read(void* handle, bool force);

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void cameraTimeChanged();

public slots:
    void finishedWatcher();

private:
    void startRead(bool force);

    bool m_refreshing = false;
    bool m_hasRefreshed = false;
    QDateTime m_cameraTime;
    QFutureWatcher<Settings> m_watcher;
};
