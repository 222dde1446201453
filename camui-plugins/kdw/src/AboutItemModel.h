#pragma once
// AboutItemModel: one name and value row of the About box. Rows are made without a parent and
// belong to the list that holds them.
#include <QObject>
#include <QString>

class AboutItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString value READ value CONSTANT)

public:
    AboutItemModel(QString name, QString value, QObject* parent = nullptr)
        : QObject(parent), m_name(std::move(name)), m_value(std::move(value)) {}

    QString name() const { return m_name; }
    QString value() const { return m_value; }

private:
    const QString m_name;
    const QString m_value;
};
