// The "preview" image provider.
#include "tyxir/root/PreviewImageProvider.h"

#include "tyxir/root/PyrroxModel.h"

PreviewImageProvider::PreviewImageProvider() : QQuickImageProvider(QQmlImageProviderBase::Image) {}

QImage PreviewImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image = PyrroxModel::generateFilePreview(id);
    // Scaling a null image gives a null image.
    if (requestedSize.width() > 0 && requestedSize.height() > 0 && requestedSize != image.size())
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (size)
        *size = image.size();
    return image;
}
