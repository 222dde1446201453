// The frame information: the header entries of the shown frame, sent after every processed frame.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/reduce/FrameInfoReduceObject.h"

namespace {

QString Text(const tyx::CString& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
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
    for (unsigned int i = 0; i < info->NumEntries(); ++i)
        items.append({Text(info->GetNameAt(i)), Text(info->GetValueAt(i)), Text(info->GetTypeAt(i)),
                      Text(info->GetUnitAt(i))});
    emit updateFrameInfo(items, info->frameNumber, info->time.GetTimestamp(0), info->framePreset);
}
