#pragma once
// PaletteImageProvider, the QML image provider "palettes": "image://palettes/<name>" gives the
// colour ramp of that palette of the catalogue, vertical (entry 255 on top) when the requested
// size is taller than wide, else horizontal (entry 0 on the left), scaled to the requested size
// in sharp bands. Keeps no state; called on whatever thread QML loads the image on.
#include "tyxir/Export.h"

#include <QQuickImageProvider>

class TYXIR_EXPORT PaletteImageProvider : public QQuickImageProvider {
public:
    PaletteImageProvider();

    // Without a requested width 1, without a height 256; an unknown palette is opaque black.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
