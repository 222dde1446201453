// One row of the filter-name editor.
#include "FilterNameEditorItemModel.h"

FilterNameEditorItemModel::FilterNameEditorItemModel(int filterID, QString defaultName, QString name,
                                                     QObject* parent)
    : QObject(parent), m_filterID(filterID), m_defaultName(std::move(defaultName)), m_name(std::move(name)) {}

// isDefault is computed from the name, so its signal goes out with every change, even when its
// value stays the same. The useDefault path ends here too and marks the row only if the name
// differs.
void FilterNameEditorItemModel::setName(const QString& text) {
    if (text == m_name)
        return;
    m_name = text;
    emit nameChanged();
    m_hasBeenModified = true;
    emit hasBeenModifiedChanged();
    emit isDefaultChanged();
}

void FilterNameEditorItemModel::useDefault() {
    setName(m_defaultName);
}
