// The SAF tag definitions split by preset scope, their filter and the name look-ups.
#include "tyxir/usercal/SafTagsLookupListModel.h"

#include "tyxir/usercal/SafTagLookupModel.h"

#include <QByteArray>

namespace {

// The length is that of the UTF-8 bytes, not of the QString; the two differ as soon as the text
// has a character beyond ASCII.
tyx::CString LookupUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return tyx::CString(bytes.constData(), bytes.size());
}

// The entries of from that match the lower-cased filter f, appended to to (which never owns).
void Filter(const ObjectListModel& from, const QString& f, ObjectListModel& to) {
    // A name matches by its beginning at any filter length, a description by containing the
    // filter, but only from three characters on. "ra" thus finds only names that start with it,
    // "ran" also descriptions with "ran" anywhere. The caller must pass f in lower case.
    for (SafTagLookupModel* entry : from.toList<SafTagLookupModel>()) {
        if (entry->name().toLower().startsWith(f) ||
            (f.size() >= 3 && entry->description().toLower().contains(f)))
            to.push_back(entry);
    }
}

} // namespace

SafTagsLookupListModel::SafTagsLookupListModel(QObject* parent) : QObject(parent) {
    // The system's definitions are added to this object's own m_tagFile, which the look-ups
    // further down search.
    m_tagFile.Clear();
    const tyx::CTagFile& system = tyx::GetTagFile();
    for (unsigned i = 0; i < system.nTagEntries(); ++i)
        m_tagFile.AddTagEntry(system.GetTagEntry(i));
    for (unsigned i = 0; i < m_tagFile.nTagEntries(); ++i) {
        auto* entry = new SafTagLookupModel(this, m_tagFile.GetTagEntry(i));
        // Each definition goes into exactly one of the two lists. Its position there is therefore
        // not its index in m_tagFile, and the two must not be mixed up.
        if (entry->hasSubFrameParam())
            m_specPresetTagDefListModel.push_back(entry);
        else
            m_allPresetsTagDefListModel.push_back(entry);
    }
    emit tagDefListModelChanged();
}

SafTagsLookupListModel::~SafTagsLookupListModel() {
    // The filtered lists only lend the entries; the main lists delete them here, not later,
    // because their QObject parent is this object.
    m_allFilteredListModel.detachAll();
    m_specFilteredListModel.detachAll();
    for (ObjectListModel* list : {&m_allPresetsTagDefListModel, &m_specPresetTagDefListModel}) {
        // The pointers are copied before detaching, since the list no longer has them afterwards,
        // and the entries are deleted only once the list has let go of them.
        const QList<QObject*> entries = list->objects();
        list->detachAll();
        qDeleteAll(entries);
    }
}

void SafTagsLookupListModel::setFilterText(const QString& text) {
    if (text == m_filterText)
        return;
    m_filterText = text;
    // Both filtered lists are built anew from the main lists for each text. With an empty filter
    // they stay empty, so the unfiltered view has to come from the main lists.
    m_allFilteredListModel.detachAll();
    m_specFilteredListModel.detachAll();
    if (!m_filterText.isEmpty()) {
        const QString f = m_filterText.toLower();
        Filter(m_allPresetsTagDefListModel, f, m_allFilteredListModel);
        Filter(m_specPresetTagDefListModel, f, m_specFilteredListModel);
    }
    emit filterChanged();
}

const ObjectListModel& SafTagsLookupListModel::List(bool allPresets) const {
    return allPresets ? m_allPresetsTagDefListModel : m_specPresetTagDefListModel;
}

// The answer is a position in the chosen list. The comparison is exact and case-sensitive, unlike
// the filter, and -1 means not found.
int SafTagsLookupListModel::findIndexByName(const QString& name, bool useAllPresetsTagList) const {
    const QList<SafTagLookupModel*> entries = List(useAllPresetsTagList).toList<SafTagLookupModel>();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i)->name() == name)
            return i;
    return -1;
}

bool SafTagsLookupListModel::exists(const QString& name, bool useAllPresetsTagList) const {
    return findIndexByName(name, useAllPresetsTagList) >= 0;
}

// Answers an index into m_tagFile, or -1. The range is checked as well as the success of the
// search, so callers can hand the index straight to GetTagEntry().
int SafTagsLookupListModel::FindDefinition(const QString& bakedInTag) const {
    int index = -1;
    if (!m_tagFile.FindTag(LookupUtf8(bakedInTag), index) || index < 0 ||
        unsigned(index) >= m_tagFile.nTagEntries())
        return -1;
    return index;
}

int SafTagsLookupListModel::findTagIndexInBifurcatedList(const QString& bakedInTag, bool allPresets) const {
    const int index = FindDefinition(bakedInTag);
    if (index < 0)
        return -1;
    // Translates the file index into a list position by way of the definition's name. The answer
    // is also -1 when the definition exists but belongs to the other list.
    return findIndexByName(QString::fromUtf8(m_tagFile.GetTagEntry(unsigned(index)).GetName().c_str()),
                           allPresets);
}

QStringList SafTagsLookupListModel::getParamValuesInTag(const QString& bakedInTag) const {
    QStringList values;
    const int index = FindDefinition(bakedInTag);
    if (index < 0)
        return values;
    tyx::TArray<int> vars;
    // A tag without a definition and one whose values cannot be read both give an empty list, the
    // same answer as for a tag without parameters.
    if (!m_tagFile.GetVars(LookupUtf8(bakedInTag), index, vars))
        return values;
    for (std::size_t i = 0; i < vars.size(); ++i)
        values.push_back(QString::number(vars[i]));
    return values;
}
