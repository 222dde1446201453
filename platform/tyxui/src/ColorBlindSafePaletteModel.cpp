#include "tyxui/ColorBlindSafePaletteModel.h"

#include <array>

namespace {

// Eight hues of distinct lightness and hue that stay apart for protan, deutan and tritan
// vision; ordered so that the first few curves differ most.
constexpr std::array<QRgb, 8> kSafeColors = {
    0xFF0072B2, // blue
    0xFFE69F00, // orange
    0xFF009E73, // bluish green
    0xFFCC79A7, // reddish purple
    0xFF56B4E9, // sky blue
    0xFFD55E00, // vermillion
    0xFFF0E442, // yellow
    0xFF000000, // black
};

constexpr int kColorCount = static_cast<int>(kSafeColors.size());

} // namespace

ColorBlindSafePaletteModel::ColorBlindSafePaletteModel(QObject* parent) : QAbstractListModel(parent) {}

ColorBlindSafePaletteModel::~ColorBlindSafePaletteModel() = default;

int ColorBlindSafePaletteModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColorCount;
}

QVariant ColorBlindSafePaletteModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.parent().isValid() || index.column() != 0 || index.row() < 0 ||
        index.row() >= kColorCount)
        return {};
    if (role != Qt::DisplayRole && role != ColorRole && role != Qt::DecorationRole)
        return {};
    return colorAt(index.row());
}

QHash<int, QByteArray> ColorBlindSafePaletteModel::roleNames() const {
    return {{Qt::DisplayRole, "display"}, {ColorRole, "color"}};
}

int ColorBlindSafePaletteModel::size() const {
    return kColorCount;
}

int ColorBlindSafePaletteModel::nextIndex() const {
    return m_index;
}

QList<QColor> ColorBlindSafePaletteModel::colors() const {
    QList<QColor> list;
    list.reserve(kColorCount);
    for (QRgb rgb : kSafeColors)
        list.push_back(QColor::fromRgba(rgb));
    return list;
}

QColor ColorBlindSafePaletteModel::colorAt(int i) const {
    const int wrapped = ((i % kColorCount) + kColorCount) % kColorCount;
    return QColor::fromRgba(kSafeColors[static_cast<size_t>(wrapped)]);
}

QColor ColorBlindSafePaletteModel::getNextColor() {
    const QColor color = colorAt(m_index);
    m_index = (m_index + 1) % kColorCount;
    emit nextIndexChanged();
    return color;
}

void ColorBlindSafePaletteModel::resetIndex() {
    if (m_index == 0)
        return;
    m_index = 0;
    emit nextIndexChanged();
}
