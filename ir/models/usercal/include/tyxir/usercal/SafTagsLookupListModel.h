#pragma once
// SafTagsLookupListModel, the SAF tag definitions the calibration editor offers while tags are
// edited: its own copy of the system's definition table, one SafTagLookupModel per definition
// split into a list for tags of all presets and a list for tags of one preset (those with a
// "Sub-Frame" parameter), a text filter over both, and the name look-ups of the tag dialogs. The
// editor owns one as a child; the table is read once, at construction. GUI thread only.
#include "tyxir/Export.h"

#include "tyx/TagFile.h"
#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TYXIR_EXPORT SafTagsLookupListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* allPresetsTagDefListModel READ allPresetsTagDefListModel NOTIFY
                   tagDefListModelChanged)
    Q_PROPERTY(ObjectListModel* specPresetTagDefListModel READ specPresetTagDefListModel NOTIFY
                   tagDefListModelChanged)
    Q_PROPERTY(ObjectListModel* allFilteredListModel READ allFilteredListModel NOTIFY tagDefListModelChanged)
    Q_PROPERTY(
        ObjectListModel* specFilteredListModel READ specFilteredListModel NOTIFY tagDefListModelChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterChanged)

public:
    explicit SafTagsLookupListModel(QObject* parent = nullptr);
    ~SafTagsLookupListModel() override;

    ObjectListModel* allPresetsTagDefListModel() { return &m_allPresetsTagDefListModel; }
    ObjectListModel* specPresetTagDefListModel() { return &m_specPresetTagDefListModel; }
    ObjectListModel* allFilteredListModel() { return &m_allFilteredListModel; }
    ObjectListModel* specFilteredListModel() { return &m_specFilteredListModel; }
    QString filterText() const { return m_filterText; }
    // Refilters only when the text differs (case-sensitive); an empty filter leaves both
    // filtered lists empty. Names match by prefix, descriptions from three characters on.
    void setFilterText(const QString& text);

    // The row of the first definition named exactly name in one of the two lists; -1 when none.
    Q_INVOKABLE int findIndexByName(const QString& name, bool useAllPresetsTagList) const;
    Q_INVOKABLE bool exists(const QString& name, bool useAllPresetsTagList) const;
    // The row, in the list asked for, of the definition a concrete tag name belongs to; -1 when
    // the table knows none or it lies in the other list.
    Q_INVOKABLE int findTagIndexInBifurcatedList(const QString& bakedInTag, bool allPresets) const;
    // The placeholder values a concrete tag name carries, as decimal texts; empty when unknown.
    Q_INVOKABLE QStringList getParamValuesInTag(const QString& bakedInTag) const;

signals:
    void tagDefListModelChanged();
    void filterChanged();

private:
    int FindDefinition(const QString& bakedInTag) const;
    const ObjectListModel& List(bool allPresets) const;

    tyx::CTagFile m_tagFile;
    ObjectListModel m_allPresetsTagDefListModel{true, nullptr};
    ObjectListModel m_specPresetTagDefListModel{true, nullptr};
    // The filtered lists lend the entries of the main lists and never dispose of them.
    ObjectListModel m_allFilteredListModel{false, nullptr};
    ObjectListModel m_specFilteredListModel{false, nullptr};
    QString m_filterText;
};
