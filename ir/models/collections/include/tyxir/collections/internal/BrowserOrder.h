#pragma once
// The order and the texts of the recorder-file browser's nodes.
#include "tyxir/collections/XvorFileBrowserModel.h"
#include "tyxir/collections/XvorFileBrowserNode.h"

#include <QList>
#include <QString>

namespace tyx::ir::collections {

// The size in binary units: up to 1024 bytes as "%1 B", above that "%1 KB", "%1 MB" or "%1 GB"
// with two decimals ("1.00 KB" for 1025 bytes, "1024.00 KB" for exactly 1 MiB).
QString SizeText(qint64 size);

// The text after the last "/" of `path`, "root" for "/" itself.
QString NameOfPath(const QString& path);

// Sorts folders before files and each group by the keys of `mode` (names compared numerically
// and ignoring case: "A9" before "a10"), then gives every node its position as its index.
void SortNodes(QList<XvorFileBrowserNode*>& nodes, XvorFileBrowserModel::SORT_MODE mode);

} // namespace tyx::ir::collections
