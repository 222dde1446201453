#pragma once
// The helpers of the quick collection's folder and recorder lists and of the recorder-file browser.
#include "tyx/String.h"
#include "tyxui/StringListModel.h"

#include <QString>
#include <QStringList>

namespace tyx::ir::collections {

// The file patterns of the folder items, in their order ("*.png" ... "*.qmt").
const QStringList& FolderPatterns();

// The matching files of the local folder of `url` as "file:" URLs of their canonical paths, in
// the folder's name order ignoring case; an unreadable or missing folder gives an empty list.
QStringList ScanFolder(const QString& url);

// The "mat://" URL of a movie from its listing path ("/12-run" gives "mat://12-run"): the URL
// prefix "mat:/" followed by the path as it stands.
QString MovieUrl(const tyx::CString& listingPath);

// Updates `model` in place towards `items`, touching only rows that change: rows missing from
// `items` are removed, new items are inserted after their predecessor in `items` (at the front
// for the first), and rows that stay never move. When the staying rows already stand in the
// order of `items` the result equals `items`. A new item whose predecessor is not in the model
// is left out. Set look-ups keep the rescan of a large folder linear in its size.
void MergeStringList(StringListModel& model, const QStringList& items);

} // namespace tyx::ir::collections
