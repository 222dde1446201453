#pragma once
// UserCalibrationBatchApplyEntry, one imagery file in the batch apply's queue with the status of
// its application. Its parent is the batch model, on whose thread it lives.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

class TYXIR_EXPORT UserCalibrationBatchApplyEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)

public:
    enum ESTATUS { STATUS_NOT_STARTED = 0, STATUS_APPLYING = 1, STATUS_FAILED = 2, STATUS_SUCCEEDED = 3 };
    Q_ENUM(ESTATUS)

    UserCalibrationBatchApplyEntry(QObject* parent, QString file);

    QString file() const { return m_file; }
    ESTATUS status() const { return m_status; }
    // Stores a status that differs and signals it; on the entry's thread.
    void setStatus(ESTATUS status);
    // From any thread: the same store and signal, run on the parent's thread as an invoke event.
    void postStatus(ESTATUS status);

signals:
    void statusChanged();

private:
    const QString m_file;
    ESTATUS m_status = STATUS_NOT_STARTED;
};
