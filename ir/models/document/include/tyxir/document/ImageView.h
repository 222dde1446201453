#pragma once
// ImageView, a light Qt Quick item that shows one QImage scaled into the item, optionally keeping
// its aspect ratio, turned in quarter turns and mirrored, and reports the image pixel under the
// hovering pointer. It draws through the scene graph (a transform node over one image node) and
// has no zoom, pan or ROI logic. GUI thread only; the texture is made and replaced in the
// scene-graph update alone.
#include "tyxir/Export.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSize>

class QSGTexture;

class TYXIR_EXPORT ImageView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage)
    Q_PROPERTY(QPoint cursorPos READ cursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(QPointF hoverPos READ hoverPos NOTIFY hoverPosChanged)
    Q_PROPERTY(bool preserveAspectRatio READ preserveAspectRatio WRITE setPreserveAspectRatio NOTIFY
                   preserveAspectRatioChanged)
    Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)
    Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
    Q_PROPERTY(int angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QSize realSize READ realSize WRITE setRealSize NOTIFY realSizeChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    // Both adjusted sizes name realSizeChanged as their notifier; their own signals exist too.
    Q_PROPERTY(QSize adjustedRealSize READ adjustedRealSize NOTIFY realSizeChanged)
    Q_PROPERTY(QSize adjustedImageSize READ adjustedImageSize NOTIFY realSizeChanged)
    Q_PROPERTY(QRectF displayRect READ displayRect NOTIFY displayRectChanged)

public:
    explicit ImageView(QQuickItem* parent = nullptr);
    ~ImageView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QPoint cursorPos() const { return m_cursorPos; }
    QPointF hoverPos() const { return m_hoverPos; }
    bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    void setPreserveAspectRatio(bool value);
    bool hFlip() const { return m_hFlip; }
    void setHFlip(bool value);
    bool vFlip() const { return m_vFlip; }
    void setVFlip(bool value);
    // Always one of -270, -180, -90, 0, 90, 180, 270 (clockwise degrees).
    int angle() const { return m_angle; }
    // The remainder of a division by 360 with the argument's sign, truncated toward zero to a
    // multiple of 90.
    void setAngle(int value);
    // The image's size until a size has been set.
    QSize realSize() const { return m_realSizeSet ? m_realSize : imageSize(); }
    void setRealSize(const QSize& value);
    QSize imageSize() const { return m_image.size(); }
    QSize adjustedRealSize() const { return Adjusted(realSize()); }
    QSize adjustedImageSize() const { return Adjusted(imageSize()); }
    QRectF displayRect() const { return m_displayRect; }

    // Where a picture of `picture` pixels lies in a `bounds` item: the whole item without aspect
    // preservation, else the largest centred rectangle of the picture's ratio. An empty picture
    // with aspect preservation has no place: an empty rectangle.
    static QRectF TargetRect(QSizeF bounds, QSizeF picture, bool preserveAspectRatio);

signals:
    void cursorPosChanged();
    void hoverPosChanged();
    void entered();
    void exited();
    void preserveAspectRatioChanged();
    void hFlipChanged();
    void vFlipChanged();
    void angleChanged();
    void realSizeChanged();
    void imageSizeChanged();
    void adjustedImageSizeChanged();
    void adjustedRealSizeChanged();
    void displayRectChanged();

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    QSize Adjusted(QSize size) const { return m_swapXY ? size.transposed() : size; }
    void UpdateFlipSwap();
    // Maps an item point to the pixel under it and reports entering and leaving.
    void Hover(QPointF position);

    QImage m_image;
    QSGTexture* m_texture = nullptr;
    bool m_textureDirty = false;
    bool m_preserveAspectRatio = true;
    bool m_hFlip = false;
    bool m_vFlip = false;
    int m_angle = 0;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_swapXY = false;
    QSize m_realSize;
    bool m_realSizeSet = false;
    QRectF m_displayRect;
    QPointF m_hoverPos;
    QPoint m_cursorPos;
    bool m_hovered = false;
};
