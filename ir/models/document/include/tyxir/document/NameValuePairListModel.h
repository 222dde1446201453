#pragma once
// NameValuePairListModel, the source information of a document as name/value rows for QML. It
// lives on the GUI thread; the worker's updateSourceInfo lists reach it through Update.
#include "tyxir/Export.h"
#include "tyxir/document/RowListModel.h"
#include "tyxir/document/StringPair.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class TYXIR_EXPORT NameValuePairListModel : public TRowListModel<StringPair> {
    Q_OBJECT

public:
    enum EROLE_NAMES { ROLE_NAME = Qt::UserRole + 1, ROLE_VALUE };
    Q_ENUM(EROLE_NAMES)

    explicit NameValuePairListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Exact, case-sensitive names; an unknown name or an index out of range gives an empty text
    // (indexOf: -1).
    Q_INVOKABLE QString valueByName(QString name) const;
    Q_INVOKABLE QString valueAt(int index) const;
    Q_INVOKABLE QString nameAt(int index) const;
    Q_INVOKABLE int indexOf(QString name) const;

    // Replaces the rows by position (see TRowListModel) and emits updated(), also when nothing
    // changed.
    void Update(QList<StringPair> data);

signals:
    void updated();
};
