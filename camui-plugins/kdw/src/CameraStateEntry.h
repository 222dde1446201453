#pragma once
// CameraStateEntry: one state of the camera's state store as the state dialog lists it, its name
// and the time it was last written (UTC). Rows are made without a parent and belong to the list
// that holds them.
#include <QDateTime>
#include <QObject>
#include <QString>

class CameraStateEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)

public:
    CameraStateEntry(QString name, QDateTime date, QObject* parent = nullptr)
        : QObject(parent), m_name(std::move(name)), m_date(std::move(date)) {}

    QString name() const { return m_name; }
    QDateTime date() const { return m_date; }

private:
    const QString m_name;
    const QDateTime m_date;
};
