/*
 * Offers a record memory budget to Qt code as figures in GiB and two yes-or-no answers about the
 * cameras. The getters ask the budget again at each call and no figure is stored here, so a timer
 * announces the changeable ones every five seconds for listeners to read anew. The cameras come
 * from a function set from outside; until one is set, the list is empty and both answers work from
 * that.
 */
#include "tyxir/live/RecordMemoryLimitModel.h"

#include "tyx/ir/RecordMemoryLimit.h"

#include <utility>

namespace {
constexpr int kUpdateIntervalMs = 5000;
}

RecordMemoryLimitModel::RecordMemoryLimitModel(QObject* parent)
    : RecordMemoryLimitModel(tyx::ir::CRecordMemoryLimit::instance(), parent) {}

RecordMemoryLimitModel::RecordMemoryLimitModel(tyx::ir::CRecordMemoryLimit& budget, QObject* parent)
    : QObject(parent), m_budget(budget) {
    m_timer.setInterval(kUpdateIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &RecordMemoryLimitModel::update);
    m_timer.start();
}

RecordMemoryLimitModel::~RecordMemoryLimitModel() = default;

void RecordMemoryLimitModel::setCameraSource(CameraSource source) {
    m_cameras = std::move(source);
}

std::vector<RecordMemoryLimitModel::SCamera> RecordMemoryLimitModel::cameras() const {
    return m_cameras ? m_cameras() : std::vector<SCamera>{};
}

double RecordMemoryLimitModel::totalGiB() const {
    return m_budget.totalGiB();
}
double RecordMemoryLimitModel::safetyGiB() const {
    return m_budget.safetyGiB();
}
double RecordMemoryLimitModel::limitGiB() const {
    return m_budget.limitGiB();
}
double RecordMemoryLimitModel::inUseGiB() const {
    return m_budget.inUseGiB();
}
double RecordMemoryLimitModel::freeGiB() const {
    return m_budget.freeGiB();
}
double RecordMemoryLimitModel::reservedGiB() const {
    return m_budget.reservedGiB();
}
double RecordMemoryLimitModel::usableGiB() const {
    return m_budget.usableGiB();
}

void RecordMemoryLimitModel::setLimitGiB(double value) {
    if (value == m_budget.limitGiB())
        return;
    m_budget.setLimitGiB(value);
    emit limitGiBChanged();
    emit usableGiBChanged();
}

bool RecordMemoryLimitModel::someCamerasCanRecord() const {
    const std::vector<SCamera> considered = cameras();
    // Without cameras nothing stands against recording, so the answer is true rather than the
    // false that an empty loop would give.
    if (considered.empty())
        return true;
    for (const SCamera& camera : considered)
        if (camera.enoughMemoryToRecord)
            return true;
    return false;
}

bool RecordMemoryLimitModel::allCamerasCanRecord() const {
    double expected = 0.0;
    for (const SCamera& camera : cameras())
        expected += camera.expectedMemoryUsageGiB;
    // The cameras share one budget, so their needs are added up: with 8 GiB usable, cameras
    // needing 3 and 4 GiB give true, 3 and 6 give false.
    return usableGiB() >= expected;
}

void RecordMemoryLimitModel::update() {
    emit inUseGiBChanged();
    emit freeGiBChanged();
    emit reservedGiBChanged();
    emit usableGiBChanged();
    emit someCamerasCanRecordChanged();
    emit allCamerasCanRecordChanged();
}
