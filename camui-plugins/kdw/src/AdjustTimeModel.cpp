// The camera clock: reads on the pool, writes of both clocks on the GUI thread.
#include "AdjustTimeModel.h"

#include "ControllerTask.h"

#include "kdw/kdwSDK.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

using Controller = tyx::TSharedPtr<tyx::cam::IKDWController>;

} // namespace

AdjustTimeModel::AdjustTimeModel(QObject* parent) : QObject(parent) {
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &AdjustTimeModel::finishedWatcher);
}

AdjustTimeModel::~AdjustTimeModel() {
    // A read still on the pool holds the controller, not the model; its result is dropped.
    m_watcher.disconnect();
}

AdjustTimeModel::Settings AdjustTimeModel::Read(void* handle, bool force) {
    Settings settings;
    settings.force = force ? 1 : 0;
    settings.valid = kdwGetRealTimeClock(handle, &settings.year, &settings.month, &settings.day,
                                         &settings.hour, &settings.minute, &settings.second) == 0
                         ? 1
                         : 0;
    return settings;
}

void AdjustTimeModel::refresh() {
    startRead(false);
}

void AdjustTimeModel::getCameraTime() {
    startRead(true);
}

void AdjustTimeModel::startRead(bool force) {
    if (m_watcher.isRunning())
        return;
    m_refreshing = true;
    emit refreshingChanged();
    // The read holds the controller, and so the handle it lent, until it ends; never the model.
    m_watcher.setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(),
                          ControllerTask(this, [force](void* handle) { return Read(handle, force); })));
}

void AdjustTimeModel::finishedWatcher() {
    Settings settings;
    try {
        settings = m_watcher.result();
    } catch (...) {
        // A read that threw counts as a failed one.
    }
    if (settings.valid) {
        const QDateTime time(QDate(kFirstYear + settings.year, settings.month, settings.day),
                             QTime(settings.hour, settings.minute, settings.second, 0), Qt::LocalTime);
        // Fields that make no date (a month of 13) read as a failed read.
        if (time.isValid() && (settings.force || time != m_cameraTime)) {
            m_cameraTime = time;
            emit cameraTimeChanged();
        }
    }
    if (!m_hasRefreshed) {
        m_hasRefreshed = true;
        emit hasRefreshedChanged();
    }
    m_refreshing = false;
    emit refreshingChanged();
}

void AdjustTimeModel::setCameraTime(const QDateTime& time) {
    if (time == m_cameraTime)
        return;
    const QDate date = time.date();
    const QTime clock = time.time();
    // The real-time clock's year byte would wrap outside its range and show another year.
    if (!time.isValid() || date.year() < kFirstYear || date.year() > kLastYear) {
        emit cameraTimeChanged();
        return;
    }
    const Controller held = KdwControllerOf(this);
    void* const handle = held ? held->sdk() : nullptr;
    const std::uint32_t clockResult = kdwSetRealTimeClock(
        handle, std::uint8_t(date.year() - kFirstYear), std::uint8_t(date.month()), std::uint8_t(date.day()),
        std::uint8_t(clock.hour()), std::uint8_t(clock.minute()), std::uint8_t(clock.second()));
    // The IRIG time follows whatever the real-time clock answered: the two are set independently.
    kdwSetIRIGTime(handle, std::uint16_t(date.year()), std::uint16_t(date.dayOfYear()),
                   std::uint8_t(clock.hour()), std::uint8_t(clock.minute()), std::uint8_t(clock.second()),
                   std::uint16_t(clock.msec()), 0);
    if (clockResult == 0)
        m_cameraTime = time;
    emit cameraTimeChanged();
}

void AdjustTimeModel::syncCameraTimeToPC() {
    setCameraTime(QDateTime::currentDateTime());
}
