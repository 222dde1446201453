#pragma once
// PaletteModel: one palette of the catalogue as QML sees it, its display title and the colours of
// its "roi" list (the colours given to new regions). Every property is fixed at construction.
#include "tyxir/Export.h"

#include "tyx/reduce/Palette.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class TYXIR_EXPORT PaletteModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSharedPointer<tyx::reduce::CPalette> CPalette READ CPalette CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasRoiPalette READ hasRoiPalette CONSTANT)
    Q_PROPERTY(QList<QColor> roiPalette READ roiPalette CONSTANT)

public:
    // No palette, no title, no "roi" list.
    explicit PaletteModel(QObject* parent = nullptr);
    // The title is the palette's "title" tag when it has a non-empty one, else `title`.
    PaletteModel(QSharedPointer<tyx::reduce::CPalette> palette, QString title, QObject* parent);

    QSharedPointer<tyx::reduce::CPalette> CPalette() const { return m_palette; }
    QString title() const { return m_title; }
    bool hasRoiPalette() const { return m_hasRoiPalette; }
    QList<QColor> roiPalette() const { return m_roiPalette; }

private:
    QSharedPointer<tyx::reduce::CPalette> m_palette;
    QString m_title;
    bool m_hasRoiPalette = false;
    QList<QColor> m_roiPalette;
};
