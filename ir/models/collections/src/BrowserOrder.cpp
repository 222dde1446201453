/*
 * Gives the file browser its display texts and its row order. SizeText and NameOfPath format a
 * single value, while SortNodes orders whole node lists by a table of keys per sort mode and then
 * numbers the nodes by their new rows.
 */
#include "tyxir/collections/internal/BrowserOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace tyx::ir::collections {

// The limits are exclusive: 1024 gives "1024 B", 1536 gives "1.50 KB" and 1048576 still gives
// "1024.00 KB".
QString SizeText(qint64 size) {
    constexpr qint64 kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
    if (size > kGiga)
        return QStringLiteral("%1 GB").arg(double(size) / double(kGiga), 0, 'f', 2);
    if (size > kMega)
        return QStringLiteral("%1 MB").arg(double(size) / double(kMega), 0, 'f', 2);
    if (size > kKilo)
        return QStringLiteral("%1 KB").arg(double(size) / double(kKilo), 0, 'f', 2);
    return QStringLiteral("%1 B").arg(size);
}

// "/SSD/a.seq" gives "a.seq"; a path without a slash is its own name, and one that ends in a
// slash, other than the root, gives an empty name.
QString NameOfPath(const QString& path) {
    if (path == QStringLiteral("/"))
        return QStringLiteral("root");
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

namespace {

// The collator of the default locale. Qt's collator of the C locale compares plain text and
// ignores the numeric mode, which would put "a10" before "A9": that locale sorts as English.
QCollator NameCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

enum EKey { eName, eSize, eDate };

// The later keys break ties of the earlier ones.
struct SModeKeys {
    EKey keys[3];
    bool descending;
};

// Keys per mode; a descending mode compares every key the other way round.
constexpr SModeKeys kModeKeys[] = {
    {{eName, eSize, eDate}, false}, // SORT_BY_NAME_ASCENDING
    {{eName, eSize, eDate}, true},  // SORT_BY_NAME_DESCENDING
    {{eSize, eName, eDate}, false}, // SORT_BY_SIZE_ASCENDING
    {{eSize, eName, eDate}, true},  // SORT_BY_SIZE_DESCENDING
    {{eDate, eName, eSize}, false}, // SORT_BY_DATE_ASCENDING
    {{eDate, eName, eSize}, true},  // SORT_BY_DATE_DESCENDING
};

int compareKey(EKey key, const XvorFileBrowserNode& a, const XvorFileBrowserNode& b, const QCollator& names) {
    switch (key) {
    case eName:
        return names.compare(a.name(), b.name());
    case eSize:
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    case eDate:
        return a.date() < b.date() ? -1 : (b.date() < a.date() ? 1 : 0);
    }
    return 0;
}

} // namespace

void SortNodes(QList<XvorFileBrowserNode*>& nodes, XvorFileBrowserModel::SORT_MODE mode) {
    // The mode's number is the row in kModeKeys, so the table must keep the order of SORT_MODE. A
    // number outside the table takes the nearest row.
    const int row = std::clamp(int(mode), 0, int(std::size(kModeKeys)) - 1);
    const SModeKeys& keys = kModeKeys[row];
    const QCollator names = NameCollator();
    std::sort(nodes.begin(), nodes.end(), [&](const XvorFileBrowserNode* a, const XvorFileBrowserNode* b) {
        // Directories come first in descending modes too, as this test ignores the direction.
        if (a->isDir() != b->isDir())
            return a->isDir();
        for (EKey key : keys.keys) {
            const int order = compareKey(key, *a, *b, names);
            // For two files of equal size, "A10" comes before "A2" when sizes descend, because the
            // name key is reversed as well.
            if (order != 0)
                return keys.descending ? order > 0 : order < 0;
        }
        // Equal nodes must compare false both ways, as std::sort requires.
        return false;
    });
    for (qsizetype i = 0; i < nodes.size(); ++i)
        nodes[i]->setIndex(int(i));
}

} // namespace tyx::ir::collections
