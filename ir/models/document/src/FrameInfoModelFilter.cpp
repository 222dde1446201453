#include "tyxir/document/FrameInfoModelFilter.h"

FrameInfoModelFilter::FrameInfoModelFilter(QObject* parent)
    : ListModelFilter(parent), m_output(new FrameInfoModel(this)) {}

void FrameInfoModelFilter::setInput(FrameInfoModel* input) {
    if (input == m_input)
        return;
    if (m_input != nullptr)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = input;
    if (m_input != nullptr) {
        connect(m_input, &FrameInfoModel::updated, this, &FrameInfoModelFilter::updatedInput);
        connect(m_input, &QObject::destroyed, this, &FrameInfoModelFilter::destroyedInput);
    }
    emit inputChanged();
    Refresh();
}

void FrameInfoModelFilter::updatedInput() {
    InputUpdated();
}

void FrameInfoModelFilter::destroyedInput() {
    m_input = nullptr;
    emit inputChanged();
}

QStringList FrameInfoModelFilter::inputNames() const {
    QStringList names;
    if (m_input != nullptr)
        for (const FrameInfoItem& row : m_input->rawData())
            names.append(row.name);
    return names;
}

void FrameInfoModelFilter::Refresh() {
    if (m_input == nullptr) {
        m_output->Update({}, 0, 0, 0);
        return;
    }
    QList<FrameInfoItem> shown;
    const QStringList names = filter();
    for (const FrameInfoItem& row : m_input->rawData())
        if (names.contains(row.name))
            shown.append(row);
    m_output->Update(shown, m_input->frameNumber(), m_input->timestamp(), m_input->preset());
}
