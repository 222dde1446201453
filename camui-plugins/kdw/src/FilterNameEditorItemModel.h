#pragma once
// FilterNameEditorItemModel: one row of the filter-name editor: a filter id, the SDK's built-in
// name of it, and the name being edited, which starts as the camera's name. Every change of the
// name marks the row modified for good, also one that edits the name back to its first text, so
// that the save writes the row again.
#include <QObject>
#include <QString>

class FilterNameEditorItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int filterID READ filterID CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool hasBeenModified READ hasBeenModified NOTIFY hasBeenModifiedChanged)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY isDefaultChanged)

public:
    FilterNameEditorItemModel(int filterID, QString defaultName, QString name, QObject* parent = nullptr);

    int filterID() const { return m_filterID; }
    QString defaultName() const { return m_defaultName; }
    QString name() const { return m_name; }
    bool hasBeenModified() const { return m_hasBeenModified; }
    // The name equals the built-in name exactly.
    bool isDefault() const { return m_name == m_defaultName; }

    // Nothing when text equals the name exactly; otherwise the name changes and the row is marked.
    void setName(const QString& text);
    // setName with the built-in name.
    Q_INVOKABLE void useDefault();

signals:
    void nameChanged();
    void hasBeenModifiedChanged();
    void isDefaultChanged();

private:
    const int m_filterID;
    const QString m_defaultName;
    QString m_name;
    bool m_hasBeenModified = false;
};
