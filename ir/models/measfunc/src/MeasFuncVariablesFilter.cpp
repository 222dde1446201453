// The filter of the variables tree: a node is shown when every word of the filter occurs in its
// own display name or in one of its ancestors', or when one of its descendants is shown.
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"

#include <QStringList>

namespace {

bool Matches(const MeasFuncVariablesNodeModel* node, const QStringList& words) {
    for (const QString& word : words) {
        bool found = false;
        for (const MeasFuncVariablesNodeModel* n = node; n != nullptr && !found; n = n->parentNode())
            found = n->name().contains(word, Qt::CaseInsensitive);
        if (!found)
            return false;
    }
    return true;
}

} // namespace

void MeasFuncVariablesTreeModel::ApplyFilter() {
    if (m_filter.isEmpty())
        return;
    // Only the space separates words; runs of spaces make none.
    const QStringList words = m_filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A parent stands before its children: a node hidden here is shown again when a descendant
    // matches later.
    for (QObject* object : m_nodes->objects()) {
        auto* node = static_cast<MeasFuncVariablesNodeModel*>(object);
        if (!Matches(node, words)) {
            node->setVisibleByFilter(false);
            continue;
        }
        for (MeasFuncVariablesNodeModel* n = node; n != nullptr; n = n->parentNode()) {
            if (n->expandable() && !n->expanded())
                n->setExpandedByFilter(true);
            n->setVisibleByFilter(true);
        }
    }
}
