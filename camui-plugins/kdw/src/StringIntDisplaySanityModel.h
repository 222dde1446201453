#pragma once
// StringIntDisplaySanityModel, the (display text, camera value) rows behind a mapped combo box:
// the box shows `strings`, and its index becomes the camera value at the same place of `values`
// and back. The two lists always have the same length. The owning model fills the rows; QML
// only reads them.
#include <QList>
#include <QObject>
#include <QStringList>

class StringIntDisplaySanityModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList strings READ strings NOTIFY stringsChanged)
    Q_PROPERTY(QList<int> values READ values NOTIFY valuesChanged)
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)

public:
    explicit StringIntDisplaySanityModel(QObject* parent);
    ~StringIntDisplaySanityModel() override;

    QStringList strings() const { return m_strings; }
    QList<int> values() const { return m_values; }
    int size() const { return int(m_values.size()); }

    // Each change emits stringsChanged, valuesChanged and sizeChanged, in this order.
    void append(QString text, int value);
    // index must be a row of the list; another index changes nothing (and still signals).
    void remove(int index);
    void removeAll();
    // The same three signals without a change, for an owner that filled the rows at once.
    void everythingChanged();

    // "" for an index outside the list.
    QString stringAt(int index) const;
    // -1 for an index outside the list.
    int valueAt(int index) const;
    // The first row holding value; -1 when none does.
    int findFirstIndexOfValue(int value) const;

signals:
    void stringsChanged();
    void valuesChanged();
    void sizeChanged();

private:
    QStringList m_strings;
    QList<int> m_values;
};
