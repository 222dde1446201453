// The filter of the variables tree: a node is shown when every word of the filter occurs in its
// own display name or in one of its ancestors', or when one of its descendants is shown.
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"

#include <QHash>
#include <QStringList>

#include <cstdint>

namespace {

// The words (at most 64) a text holds, one bit each.
std::uint64_t WordsIn(const QString& text, const QStringList& words) {
    std::uint64_t mask = 0;
    for (qsizetype i = 0; i < words.size(); ++i)
        if (text.contains(words[i], Qt::CaseInsensitive))
            mask |= std::uint64_t(1) << i;
    return mask;
}

bool MatchesByWalk(const MeasFuncVariablesNodeModel* node, const QStringList& words) {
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
    const bool bits = words.size() <= 64;
    const std::uint64_t all = words.size() >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << words.size()) - 1;
    // Leaves of one kind share their display text: each text is searched once.
    QHash<QString, std::uint64_t> inText;
    // A parent stands before its children: a node hidden here is shown again when a descendant
    // matches later.
    for (QObject* object : m_nodes->objects()) {
        auto* node = static_cast<MeasFuncVariablesNodeModel*>(object);
        bool matches = false;
        if (bits) {
            auto text = inText.constFind(node->name());
            if (text == inText.cend())
                text = inText.insert(node->name(), WordsIn(node->name(), words));
            // Known for each parent before its children come.
            const MeasFuncVariablesNodeModel* parent = node->parentNode();
            const std::uint64_t mask = *text | (parent != nullptr ? parent->m_wordsFound : 0);
            node->m_wordsFound = mask;
            matches = mask == all;
        } else {
            matches = MatchesByWalk(node, words);
        }
        if (!matches) {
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
