// The plain image item: its setters, the fit of the picture into the item, the scene-graph
// update with the quarter-turn and mirror matrix, and the hover mapping to image pixels.
#include "tyxir/document/ImageView.h"

#include "tyxir/imageview/FlipRotate.h"

#include <QHoverEvent>
#include <QMatrix4x4>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>

namespace {

// A null image still needs a texture for the node: one transparent pixel, drawn nowhere when the
// picture has no place.
QSGTexture* MakeTexture(QQuickWindow& window, const QImage& image) {
    if (!image.isNull())
        return window.createTextureFromImage(image);
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return window.createTextureFromImage(blank);
}

} // namespace

ImageView::ImageView(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptHoverEvents(true);
    setFlag(ItemHasContents, true);
}

ImageView::~ImageView() {
    delete m_texture;
}

void ImageView::setImage(const QImage& image) {
    const bool sameSize = image.size() == m_image.size();
    m_image = image;
    m_textureDirty = true;
    if (!sameSize) {
        if (!m_realSizeSet) {
            emit realSizeChanged();
            emit adjustedRealSizeChanged();
        }
        emit imageSizeChanged();
        emit adjustedImageSizeChanged();
    }
    update();
}

void ImageView::setPreserveAspectRatio(bool value) {
    if (value == m_preserveAspectRatio)
        return;
    m_preserveAspectRatio = value;
    emit preserveAspectRatioChanged();
    update();
}

void ImageView::setHFlip(bool value) {
    if (value == m_hFlip)
        return;
    m_hFlip = value;
    UpdateFlipSwap();
    emit hFlipChanged();
    update();
}

void ImageView::setVFlip(bool value) {
    if (value == m_vFlip)
        return;
    m_vFlip = value;
    UpdateFlipSwap();
    emit vFlipChanged();
    update();
}

void ImageView::setAngle(int value) {
    const int angle = NormalizeAngle(value);
    if (angle == m_angle)
        return;
    const bool swapped = m_swapXY;
    m_angle = angle;
    UpdateFlipSwap();
    emit angleChanged();
    if (swapped != m_swapXY) {
        emit adjustedImageSizeChanged();
        emit adjustedRealSizeChanged();
    }
    update();
}

void ImageView::setRealSize(const QSize& value) {
    m_realSizeSet = true;
    if (value == m_realSize)
        return;
    m_realSize = value;
    emit realSizeChanged();
    emit adjustedRealSizeChanged();
    update();
}

void ImageView::UpdateFlipSwap() {
    FlipRotateToFlipSwap(m_hFlip, m_vFlip, m_angle, m_flipX, m_flipY, m_swapXY);
}

QRectF ImageView::TargetRect(QSizeF bounds, QSizeF picture, bool preserveAspectRatio) {
    const double bw = bounds.width(), bh = bounds.height();
    if (!preserveAspectRatio)
        return QRectF(0, 0, bw, bh);
    const double aw = picture.width(), ah = picture.height();
    // The ratios below would divide by zero.
    if (aw <= 0 || ah <= 0)
        return QRectF();
    QSizeF size;
    if (aw / ah * bh > bw)
        size = QSizeF(bw, bw * ah / aw);
    else if (ah / aw * bw > bh)
        size = QSizeF(bh * aw / ah, bh);
    else
        size = QSizeF(bh * aw / ah, bw * ah / aw);
    return QRectF((bw - size.width()) / 2, (bh - size.height()) / 2, size.width(), size.height());
}

QSGNode* ImageView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    auto* transform = static_cast<QSGTransformNode*>(oldNode);
    QSGImageNode* imageNode = nullptr;
    if (!transform) {
        transform = new QSGTransformNode;
        imageNode = window()->createImageNode();
        imageNode->setOwnsTexture(false);
        transform->appendChildNode(imageNode);
        delete m_texture;
        m_texture = MakeTexture(*window(), m_image);
        imageNode->setTexture(m_texture);
        m_textureDirty = false;
    } else {
        imageNode = static_cast<QSGImageNode*>(transform->firstChild());
        if (m_textureDirty) {
            QSGTexture* texture = MakeTexture(*window(), m_image);
            imageNode->setTexture(texture);
            delete m_texture;
            m_texture = texture;
            m_textureDirty = false;
        }
    }

    const QRectF bounds = boundingRect();
    const QRectF target = TargetRect(bounds.size(), QSizeF(adjustedImageSize()), m_preserveAspectRatio);
    // QRectF compares fuzzily.
    if (target != m_displayRect) {
        m_displayRect = target;
        emit displayRectChanged();
    }

    if (!m_flipX && !m_flipY && !m_swapXY) {
        transform->setMatrix(QMatrix4x4());
        imageNode->setRect(target);
    } else {
        const QPointF centre = target.center();
        const float cx = float(centre.x()), cy = float(centre.y());
        const float sx = m_flipX != m_swapXY ? -1.0f : 1.0f;
        const float sy = m_flipY ? -1.0f : 1.0f;
        QMatrix4x4 matrix;
        matrix.translate(cx, cy);
        if (sx != 1.0f || sy != 1.0f)
            matrix.scale(sx, sy);
        if (m_swapXY)
            matrix.rotate(90.0f, 0.0f, 0.0f, 1.0f);
        matrix.translate(-cx, -cy);
        transform->setMatrix(matrix);
        if (m_swapXY)
            imageNode->setRect(QRectF((bounds.width() - target.height()) / 2,
                                      (bounds.height() - target.width()) / 2, target.height(),
                                      target.width()));
        else
            imageNode->setRect(target);
    }
    transform->markDirty(QSGNode::DirtyMatrix);
    return transform;
}

void ImageView::Hover(QPointF p) {
    const QRectF d = m_displayRect;
    const QSize size = adjustedRealSize();
    // An empty rectangle or an empty picture has no pixels to report (and the mapping would
    // divide by zero).
    const bool inside = !d.isEmpty() && !size.isEmpty() && p.x() >= d.left() && p.x() <= d.right() &&
                        p.y() >= d.top() && p.y() <= d.bottom();
    if (!inside) {
        if (m_hovered) {
            m_hovered = false;
            emit exited();
        }
        return;
    }
    const int aw = size.width(), ah = size.height();
    const double x = (p.x() - d.x()) / double(float(d.width())) * aw;
    const double y = (p.y() - d.y()) / double(float(d.height())) * ah;
    // The last pixel is size - 1: the right and bottom edges belong to it, and a flip mirrors
    // about the middle of the pixel range.
    int ix = std::clamp(int(std::trunc(x)), 0, aw - 1);
    int iy = std::clamp(int(std::trunc(y)), 0, ah - 1);
    if (m_flipX)
        ix = aw - 1 - ix;
    if (m_flipY)
        iy = ah - 1 - iy;
    const QPoint cursor = m_swapXY ? QPoint(iy, ix) : QPoint(ix, iy);

    if (!m_hovered) {
        m_hovered = true;
        emit entered();
    }
    // QPointF compares fuzzily.
    if (p != m_hoverPos) {
        m_hoverPos = p;
        emit hoverPosChanged();
    }
    if (cursor != m_cursorPos) {
        m_cursorPos = cursor;
        emit cursorPosChanged();
    }
}

void ImageView::hoverEnterEvent(QHoverEvent* event) {
    Hover(event->position());
    event->accept();
}

void ImageView::hoverMoveEvent(QHoverEvent* event) {
    Hover(event->position());
    event->accept();
}

void ImageView::hoverLeaveEvent(QHoverEvent* event) {
    event->accept();
    if (m_hovered) {
        m_hovered = false;
        emit exited();
    }
}
