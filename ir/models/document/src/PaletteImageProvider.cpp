// The "palettes" image provider and the catalogue look-up it shares with the palette bar.
#include "tyxir/document/PaletteImageProvider.h"

#include "PaletteRamp.h"
#include "tyxir/document/PaletteListModel.h"

bool palette_ramp::FlattenCatalogued(int index, Flat& entries) {
    const PaletteListModel* catalogue = PaletteListModel::instance();
    if (!catalogue || index < 0)
        return false;
    // The catalogue hands out a shared palette, which stays valid while a reload replaces it.
    const QSharedPointer<tyx::reduce::CPalette> palette = catalogue->at(index);
    return palette && palette->Flatten(entries);
}

PaletteImageProvider::PaletteImageProvider() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

QImage PaletteImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QSize result(requestedSize.width() >= 1 ? requestedSize.width() : 1,
                       requestedSize.height() >= 1 ? requestedSize.height() : palette_ramp::kRamp);
    if (size)
        *size = result;
    const PaletteListModel* catalogue = PaletteListModel::instance();
    palette_ramp::Flat entries;
    if (!catalogue || !palette_ramp::FlattenCatalogued(catalogue->paletteIndex(id), entries)) {
        QImage black(result, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }
    const Qt::Orientation orientation = result.height() > result.width() ? Qt::Vertical : Qt::Horizontal;
    return palette_ramp::Ramp(entries, orientation, QImage::Format_RGB32)
        .scaled(result, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
