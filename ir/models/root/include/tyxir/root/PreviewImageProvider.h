#pragma once
// PreviewImageProvider, the QML image provider "preview": "image://preview/<url>" gives the
// file preview of url (PyrroxModel::generateFilePreview), scaled to exactly the requested size
// when both its sides are given. Synchronous unless the QML image loads asynchronously; then it
// runs on one of Qt's image-loading threads, which the preview allows.
#include "tyxir/Export.h"

#include <QQuickImageProvider>

class TYXIR_EXPORT PreviewImageProvider : public QQuickImageProvider {
public:
    PreviewImageProvider();

    // A null image (size 0 × 0) when the file gives no preview.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
