#include "tyxir/document/FrameInfoModelFilter.h"

FrameInfoModelFilter::FrameInfoModelFilter(QObject* parent) : TListModelFilter(parent) {}

// Without an input the output is empty with zero frame values.
void FrameInfoModelFilter::Refresh() {
    if (m_input == nullptr)
        m_output->Update({}, 0, 0, 0);
    else
        m_output->Update(ShownRows(), m_input->frameNumber(), m_input->timestamp(), m_input->preset());
}
