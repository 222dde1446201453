/*
 * Presents one palette to the interface by copying its title and "roi" colours at construction;
 * later changes to the palette's tags do not show here.
 */
#include "tyxir/document/PaletteModel.h"

#include <vector>

PaletteModel::PaletteModel(QObject* parent) : QObject(parent) {}

PaletteModel::PaletteModel(QSharedPointer<tyx::reduce::CPalette> palette, QString title, QObject* parent)
    : QObject(parent), m_palette(std::move(palette)), m_title(std::move(title)) {
    if (m_palette.isNull())
        return;
    tyx::CString tag;
    // A non-empty title tag takes precedence over the title passed in.
    if (m_palette->GetTag("title", tag) && !tag.empty())
        m_title = QString::fromUtf8(tag.c_str(), static_cast<qsizetype>(tag.size()));
    m_hasRoiPalette = m_palette->HasSpecialPalette("roi");
    if (!m_hasRoiPalette)
        return;
    unsigned int count = 0;
    if (!m_palette->GetSpecialPaletteSize("roi", count) || count == 0)
        return;
    std::vector<tyx::SRGB> colors(count);
    if (!m_palette->GetSpecialPalette("roi", colors.data(), count) || count == 0)
        return;
    // The second call may change `count`, so the loop is bounded by the allocated size as well.
    for (unsigned int i = 0; i < count && i < colors.size(); ++i)
        m_roiPalette.append(QColor(colors[i].red, colors[i].green, colors[i].blue));
}
