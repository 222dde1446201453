// The hand-off of rendered frames: a pooled bitmap wrapped in a QImage whose clean-up gives the
// bitmap back, so no pixel is copied between the threads.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/document/ImageQueue.h"

void DocumentModelWorker::QImageCleanup(void* image) {
    auto* pooled = static_cast<ImageQueueImage*>(image);
    pooled->queue->Release(pooled);
}

bool DocumentModelWorker::GetBMPWrapper(QImage& image, tyx::SBitmap& bitmap) {
    const tyx::SSize size = d->m_pipeline.renderedSize();
    if (size.width <= 0 || size.height <= 0) {
        tyx::InitBitmap(bitmap);
        image = QImage(size.width, size.height, QImage::Format_RGB888);
    } else {
        ImageQueueImage* pooled = d->m_imageQueue->Get(static_cast<unsigned int>(size.width),
                                                       static_cast<unsigned int>(size.height));
        if (pooled == nullptr)
            return false;
        if (pooled->bitmap.empty()) {
            // Out of memory for this size: nothing to render into, and the bitmap goes home.
            d->m_imageQueue->Release(pooled);
            tyx::InitBitmap(bitmap);
            image = QImage();
        } else {
            // The renderer draws straight into the pooled pixels; the pool keeps their ownership.
            bitmap = pooled->bitmap;
            bitmap.owned = false;
            // Replacing drops the image held before; its bitmap goes home if that was the last copy.
            image =
                QImage(pooled->bitmap.pixels, static_cast<int>(pooled->bitmap.width),
                       static_cast<int>(pooled->bitmap.height), static_cast<qsizetype>(pooled->bitmap.stride),
                       QImage::Format_RGB888, &DocumentModelWorker::QImageCleanup, pooled);
        }
    }
    const std::uint32_t width = d->m_pipeline.width();
    const std::uint32_t height = d->m_pipeline.height();
    if (width != d->m_announcedWidth || height != d->m_announcedHeight) {
        d->m_announcedWidth = width;
        d->m_announcedHeight = height;
        emit imageSizeChanged(static_cast<int>(width), static_cast<int>(height));
        // The ROI list was sized to the new frame and its masks rebuilt: the GUI's hit-test
        // copies follow.
        PushStatsUpdate(true);
    }
    return true;
}
