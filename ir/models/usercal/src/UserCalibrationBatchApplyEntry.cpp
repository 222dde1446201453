#include "tyxir/usercal/UserCalibrationBatchApplyEntry.h"

#include "tyxui/InvokeEvent.h"

#include <QPointer>

#include <utility>

namespace {

constexpr int kApplyEntryEventType = 1000;

} // namespace

UserCalibrationBatchApplyEntry::UserCalibrationBatchApplyEntry(QObject* parent, QString file)
    : QObject(parent), m_file(std::move(file)) {}

void UserCalibrationBatchApplyEntry::setStatus(ESTATUS status) {
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void UserCalibrationBatchApplyEntry::postStatus(ESTATUS status) {
    // The event goes to the parent, which runs invoke events; an entry disposed of before it runs
    // is left alone.
    QPointer<UserCalibrationBatchApplyEntry> self(this);
    PostInvokeEvent(parent(), kApplyEntryEventType, [self, status] {
        if (self)
            self->setStatus(status);
    });
}
