#include "tyxir/collections/internal/CollectionLists.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

namespace tyx::ir::collections {

const QStringList& FolderPatterns() {
    static const QStringList patterns = {
        QStringLiteral("*.png"),   QStringLiteral("*.bmp"),   QStringLiteral("*.jpg"),
        QStringLiteral("*.jpeg"),  QStringLiteral("*.tif"),   QStringLiteral("*.tiff"),
        QStringLiteral("*.qfmov"), QStringLiteral("*.qfimg"), QStringLiteral("*.abmov"),
        QStringLiteral("*.abimg"), QStringLiteral("*.seq"),   QStringLiteral("*.img"),
        QStringLiteral("*.fts"),   QStringLiteral("*.ptw"),   QStringLiteral("*.qjx"),
        QStringLiteral("*.zdq"),   QStringLiteral("*.zjv"),   QStringLiteral("*.cqv"),
        QStringLiteral("*.qmt")};
    return patterns;
}

QStringList ScanFolder(const QString& url) {
    // The default filter and sort of QDir: all entries, by name ignoring case.
    const QDir dir(QUrl(url).toLocalFile(), QString());
    QStringList items;
    for (const QFileInfo& entry : dir.entryInfoList(FolderPatterns()))
        items.push_back(QUrl::fromLocalFile(entry.canonicalFilePath()).toString());
    return items;
}

QString MovieUrl(const tyx::CString& listingPath) {
    return QStringLiteral("mat:/") + QString::fromUtf8(listingPath.c_str());
}

namespace {

// The general walk: each new item goes right after the model's row of its predecessor in `items`.
void insertAfterPredecessors(StringListModel& model, const QStringList& items, QSet<QString>& present) {
    for (qsizetype j = 0; j < items.size(); ++j) {
        const QString& item = items[j];
        if (present.contains(item))
            continue;
        if (j == 0) {
            model.push_front(item);
        } else {
            const int predecessor = present.contains(items[j - 1]) ? model.indexOf(items[j - 1]) : -1;
            if (predecessor < 0)
                continue;
            model.insertAt(predecessor + 1, item);
        }
        present.insert(item);
    }
}

} // namespace

void MergeStringList(StringListModel& model, const QStringList& items) {
    // Position of each item's first occurrence in the new list.
    QHash<QString, qsizetype> positions;
    positions.reserve(items.size());
    for (qsizetype j = 0; j < items.size(); ++j)
        positions.insert(items[j], j);
    const bool distinct = positions.size() == items.size();
    if (!distinct) {
        positions.clear();
        for (qsizetype j = items.size() - 1; j >= 0; --j)
            positions.insert(items[j], j);
    }

    for (int row = 0; row < model.size();) {
        if (positions.contains(model.at(row)))
            ++row;
        else
            model.removeAt(row);
    }

    // The staying rows in the new list's order and no repeated new item: every new item then
    // finds its predecessor in place, and one walk of both lists inserts it there.
    bool ordered = distinct;
    qsizetype last = -1;
    for (int row = 0; ordered && row < model.size(); ++row) {
        const qsizetype at = positions.value(model.at(row));
        ordered = at > last;
        last = at;
    }
    if (ordered) {
        int row = 0;
        for (const QString& item : items) {
            if (row >= model.size() || model.at(row) != item)
                model.insertAt(row, item);
            ++row;
        }
        return;
    }
    QSet<QString> present;
    present.reserve(model.size());
    for (int row = 0; row < model.size(); ++row)
        present.insert(model.at(row));
    insertAfterPredecessors(model, items, present);
}

} // namespace tyx::ir::collections
