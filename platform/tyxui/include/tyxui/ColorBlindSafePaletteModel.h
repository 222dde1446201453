#pragma once
// ColorBlindSafePaletteModel: a fixed set of colours that readers with the common forms of
// colour blindness can tell apart, handed out one after the other for plot curves.
//
// getNextColor() answers the colour at the current index and advances it, starting again from
// the first colour after the last; resetIndex() goes back to the first. As a list model it shows
// one row per colour, role "color" (and "display"), for swatches.
#include "tyxui/Export.h"
#include <QAbstractListModel>
#include <QColor>
#include <QList>

class TYXUI_EXPORT ColorBlindSafePaletteModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size CONSTANT)
    Q_PROPERTY(int nextIndex READ nextIndex NOTIFY nextIndexChanged)
    Q_PROPERTY(QList<QColor> colors READ colors CONSTANT)

public:
    enum ERole { ColorRole = Qt::UserRole };

    explicit ColorBlindSafePaletteModel(QObject* parent = nullptr);
    ~ColorBlindSafePaletteModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int size() const;
    // The index of the colour that getNextColor() hands out next.
    int nextIndex() const;
    QList<QColor> colors() const;

    // The colour at `i`, counted cyclically (any integer is valid).
    Q_INVOKABLE QColor colorAt(int i) const;
    Q_INVOKABLE QColor getNextColor();
    Q_INVOKABLE void resetIndex();

signals:
    void nextIndexChanged();

private:
    int m_index = 0;
};
