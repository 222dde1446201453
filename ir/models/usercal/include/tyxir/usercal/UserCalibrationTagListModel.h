#pragma once
// UserCalibrationTagListModel, a list model over a tag array of the edited calibration: the
// calibration-wide tags (parent: the calibration model) or one page's tags (parent: the page
// model). It works on the array in place and keeps no copy, so the array must outlive the list.
// Names need not be unique; searches take the first match. Texts pass as UTF-8. Every change
// marks the owning calibration model dirty. GUI thread only.
#include "tyxir/Export.h"

#include "tyx/Array.h"
#include "tyx/PropertyArray.h"

#include <QAbstractListModel>
#include <QString>

class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationTagListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)

public:
    enum EROLE_NAMES { ROLE_NAME = Qt::UserRole + 1, ROLE_VALUE };
    Q_ENUM(EROLE_NAMES)

    UserCalibrationTagListModel(tyx::TArray<tyx::SNameValuePair>& tags, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    int size() const { return static_cast<int>(m_tags.size()); }
    QObject* cal() const { return parent(); }

    // Null strings, -1 and false answer indexes outside the array and names no tag bears.
    Q_INVOKABLE QString valueByName(QString name) const;
    Q_INVOKABLE QString valueAt(int index) const;
    Q_INVOKABLE QString nameAt(int index) const;
    Q_INVOKABLE int indexOf(QString name) const;
    Q_INVOKABLE bool setValueAt(int index, QString value);
    Q_INVOKABLE bool setNameAt(int index, QString name);
    Q_INVOKABLE bool setValueByName(QString name, QString value);
    // Appends, also when the name exists; marks dirty and has-cal; the new index.
    Q_INVOKABLE int add(QString name, QString value);
    // Replaces the first tag of the name in place (one removal and one insertion at its row, so
    // views see both) or appends; marks dirty and has-cal; the tag's index.
    Q_INVOKABLE int addOrReplace(QString name, QString value);
    // Another tag already called newName is left as it is.
    Q_INVOKABLE bool rename(QString origName, QString newName);
    Q_INVOKABLE bool removeAt(int index);
    Q_INVOKABLE bool removeByName(QString name);
    // Removes row 0 until the array is empty, one announced removal per tag.
    Q_INVOKABLE void removeAll();
    // The array was given other contents as a whole (its calibration was assigned): views read
    // it anew.
    void ArrayReplaced();

signals:
    void sizeChanged();

private:
    UserCalibrationModel* Owner() const;
    void MarkDirty();
    void MarkHasCal();
    bool InRange(int index) const { return index >= 0 && index < size(); }
    void Append(const QString& name, const QString& value);

    tyx::TArray<tyx::SNameValuePair>& m_tags;
};
