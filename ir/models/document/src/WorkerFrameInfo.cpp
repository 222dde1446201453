// The frame information: the header entries of the shown frame, sent after every processed frame.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/reduce/FrameInfoReduceObject.h"

namespace {

// The text as a QString: the one converted last time when the text is the same.
const QString& Text(SFrameInfoText& last, const tyx::CString& text) {
    if (!last.converted || !last.source.Equals(text)) {
        last.text = QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
        last.source = text;
        last.converted = true;
    }
    return last.text;
}

} // namespace

// A frame without frame information sends nothing: the document keeps the last frame's entries.
void DocumentModelWorker::PushFrameInfoUpdate() {
    tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
    const auto info = reduceObjects()->GetFrameInfo(d->m_pipeline.preset(), false);
    if (!info)
        return;
    QList<FrameInfoItem> items;
    items.reserve(static_cast<qsizetype>(info->NumEntries()));
    // The entries are read in place: a copy of each text per frame cost more than its conversion.
    std::vector<std::array<SFrameInfoText, 4>>& last = d->m_frameInfoTexts;
    last.resize(info->NumEntries());
    for (unsigned int i = 0; i < info->NumEntries(); ++i) {
        const tyx::reduce::CFrameInfoExtra::SEntry& entry = *info->extra.at(i);
        items.append({Text(last[i][0], entry.name), Text(last[i][1], entry.value),
                      Text(last[i][2], entry.type), Text(last[i][3], entry.unit)});
    }
    emit updateFrameInfo(items, info->frameNumber, info->time.GetTimestamp(0), info->framePreset);
}
