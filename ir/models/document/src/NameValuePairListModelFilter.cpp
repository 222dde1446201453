#include "tyxir/document/NameValuePairListModelFilter.h"

NameValuePairListModelFilter::NameValuePairListModelFilter(QObject* parent)
    : ListModelFilter(parent), m_output(new NameValuePairListModel(this)) {}

void NameValuePairListModelFilter::setInput(NameValuePairListModel* input) {
    if (input == m_input)
        return;
    if (m_input != nullptr)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = input;
    if (m_input != nullptr) {
        connect(m_input, &NameValuePairListModel::updated, this, &NameValuePairListModelFilter::updatedInput);
        connect(m_input, &QObject::destroyed, this, &NameValuePairListModelFilter::destroyedInput);
    }
    emit inputChanged();
    Refresh();
}

void NameValuePairListModelFilter::updatedInput() {
    InputUpdated();
}

void NameValuePairListModelFilter::destroyedInput() {
    m_input = nullptr;
    emit inputChanged();
}

QStringList NameValuePairListModelFilter::inputNames() const {
    QStringList names;
    if (m_input != nullptr)
        for (const StringPair& row : m_input->rawData())
            names.append(row.first);
    return names;
}

void NameValuePairListModelFilter::Refresh() {
    QList<StringPair> shown;
    if (m_input != nullptr) {
        const QStringList names = filter();
        for (const StringPair& row : m_input->rawData())
            if (names.contains(row.first))
                shown.append(row);
    }
    m_output->Update(shown);
}
