#pragma once
// ListModelFilter, the selection that the source and frame information filters share: the list
// of row names to show and the pending select-all. A new filter, or one reset without an input,
// is armed: the input's next update selects every name it has, so a filter bound in QML before
// the first rows arrive shows all of them, and the user's later choices survive further updates.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TYXIR_EXPORT ListModelFilter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    QStringList filter() const { return m_filter; }
    // Replaces the names and disarms.
    void setFilter(const QStringList& names);

    // Without an input arms the select-all; with one selects every name of the input now.
    Q_INVOKABLE void resetFilter();
    // Each disarms; adding a listed name or removing an unlisted one changes nothing else.
    Q_INVOKABLE void addToFilter(QString name);
    Q_INVOKABLE void removeFromFilter(QString name);
    // Exact, case-sensitive membership.
    Q_INVOKABLE bool isInFilter(QString name) const;
    // Disarm and list every name of the input in row order (none without an input).
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

signals:
    void filterChanged();

protected:
    explicit ListModelFilter(QObject* parent = nullptr);

    virtual bool hasInput() const = 0;
    virtual QStringList inputNames() const = 0;
    // Gives the output the input's rows whose names are listed, in the input's row order.
    virtual void Refresh() = 0;
    // The input's updated(): spends an armed select-all, else refreshes.
    void InputUpdated();

private:
    QStringList m_filter;
    bool m_selectAllPending = true;
};
