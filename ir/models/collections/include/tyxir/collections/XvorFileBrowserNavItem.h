#pragma once
// XvorFileBrowserNavItem: one step of the recorder-file browser's breadcrumb, a path prefix with
// the folder names found under it. Owned by the browser's navigation list; it lives while its
// prefix stays part of the browser's path.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TYXIR_EXPORT XvorFileBrowserNavItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QStringList subItems READ subItems CONSTANT)

public:
    XvorFileBrowserNavItem(const QString& path, const QStringList& subItems);
    ~XvorFileBrowserNavItem() override;

    // "root" for "/", else the text after the last "/".
    QString name() const;
    QString path() const { return m_path; }
    QStringList subItems() const { return m_subItems; }

private:
    QString m_path;
    QStringList m_subItems;
};
