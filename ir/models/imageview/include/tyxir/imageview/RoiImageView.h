#pragma once
// RoiImageView, the Qt Quick item that shows one rendered frame of a document with its ROIs. It
// keeps the view's orientation (flips and quarter turns), zoom and pan, maps between item points
// and the real points ROIs refer to, watches the document's ROI list, and reshapes the active ROI
// one drag step at a time from the points it had at the press.
#include "tyxir/Export.h"
#include "tyxir/imageview/ControlPoints.h"
#include "tyxir/imageview/DrawRoiSettings.h"
#include "tyxir/imageview/FlipRotate.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include "tyx/Types.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRect>
#include <QSize>

#include <memory>

class QRawFont;
class QCursor;
class QPixmap;

namespace tyx::reduce {
class CRoiList;
}

namespace tyx::ir::imageview {
struct SViewGeometry;
}

class TYXIR_EXPORT RoiImageView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage)
    Q_PROPERTY(QPoint cursorPos READ cursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(QPointF hoverPos READ hoverPos NOTIFY hoverPosChanged)
    Q_PROPERTY(bool preserveAspectRatio READ preserveAspectRatio WRITE setPreserveAspectRatio NOTIFY
                   preserveAspectRatioChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(double actualZoom READ actualZoom NOTIFY actualZoomChanged)
    Q_PROPERTY(QPointF pan READ pan WRITE setPan NOTIFY panChanged)
    Q_PROPERTY(bool showRois READ showRois WRITE setShowRois NOTIFY showRoisChanged)
    Q_PROPERTY(RoiListModel* rois READ rois WRITE setRois NOTIFY roisChanged)
    Q_PROPERTY(bool centerWhenStretched READ centerWhenStretched WRITE setCenterWhenStretched NOTIFY
                   centerWhenStretchedChanged)
    Q_PROPERTY(EMODE mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(
        bool autoEditAfterAdd READ autoEditAfterAdd WRITE setAutoEditAfterAdd NOTIFY autoEditAfterAddChanged)
    Q_PROPERTY(bool drawMinMaxMarkers READ drawMinMaxMarkers WRITE setDrawMinMaxMarkers NOTIFY
                   drawMinMaxMarkersChanged)
    Q_PROPERTY(bool drawRoiNames READ drawRoiNames WRITE setDrawRoiNames NOTIFY drawRoiNamesChanged)
    Q_PROPERTY(
        bool drawOnImageStat READ drawOnImageStat WRITE setDrawOnImageStat NOTIFY drawOnImageStatChanged)
    Q_PROPERTY(uint statTemperaturePrecision READ statTemperaturePrecision WRITE setStatTemperaturePrecision
                   NOTIFY statTemperaturePrecisionChanged)
    Q_PROPERTY(uint statRadiancePrecision READ statRadiancePrecision WRITE setStatRadiancePrecision NOTIFY
                   statRadiancePrecisionChanged)
    Q_PROPERTY(uint statCountPrecision READ statCountPrecision WRITE setStatCountPrecision NOTIFY
                   statCountPrecisionChanged)
    Q_PROPERTY(RoiModel::ENAME_POS defaultNamePos READ defaultNamePos WRITE setDefaultNamePos NOTIFY
                   defaultNamePosChanged)
    Q_PROPERTY(RoiModel::EON_IMAGE_STAT defaultOnImageStat READ defaultOnImageStat WRITE setDefaultOnImageStat
                   NOTIFY defaultOnImageStatChanged)
    Q_PROPERTY(bool badPixelPickerEnabled READ badPixelPickerEnabled WRITE setBadPixelPickerEnabled NOTIFY
                   badPixelPickerEnabledChanged)
    Q_PROPERTY(QPoint badPixelCursor READ badPixelCursor NOTIFY badPixelCursorChanged)
    Q_PROPERTY(QList<BadPixelInfo> badPixels READ badPixels WRITE setBadPixels NOTIFY badPixelsChanged)
    Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)
    Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
    Q_PROPERTY(int angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(bool pipRoiEditorEnabled READ pipRoiEditorEnabled WRITE setPipRoiEditorEnabled NOTIFY
                   pipRoiEditorEnabledChanged)
    Q_PROPERTY(QRect pipRoi READ pipRoi WRITE setPipRoi NOTIFY pipRoiChanged)
    Q_PROPERTY(QSize realSize READ realSize WRITE setRealSize NOTIFY realSizeChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSize adjustedRealSize READ adjustedRealSize NOTIFY realSizeChanged)
    Q_PROPERTY(QSize adjustedImageSize READ adjustedImageSize NOTIFY realSizeChanged)
    Q_PROPERTY(float textOpacity READ textOpacity WRITE setTextOpacity NOTIFY textOpacityChanged)
    Q_PROPERTY(uint textPixelSize READ textPixelSize WRITE setTextPixelSize NOTIFY textPixelSizeChanged)
    Q_PROPERTY(bool panAndZoomInitialized READ panAndZoomInitialized NOTIFY panAndZoomInitializedChanged)

public:
    using DrawRoiSettings = ::DrawRoiSettings;

    // One pixel of a bad-pixel picker: partial when only some of the picker's tables mark it.
    struct BadPixelInfo {
        QPoint pos;
        bool partial = false;
        bool operator==(const BadPixelInfo&) const = default;
    };

    enum EMODE {
        EDIT = 0,
        ADD_RECT = 1,
        ADD_ELLIPSE = 2,
        ADD_LINE = 3,
        ADD_CURSOR = 4,
        ADD_MULTI_LINE = 5,
        ADD_POLYGON = 6,
        ADD_FREEHAND = 7,
        ADD_MEASUREMENT_CURSOR = 8,
        ADD_SQUARE = 9,
        ADD_CIRCLE = 10,
        ADD_CROSSHAIR = 11,
        ADD_REMOVE_POINT = 12,
        ROTATE = 13,
        SELECT = 14,
    };
    Q_ENUM(EMODE)

    explicit RoiImageView(QQuickItem* parent = nullptr);
    ~RoiImageView() override;

    QImage image() const;
    void setImage(const QImage& image);
    QPoint cursorPos() const;
    QPointF hoverPos() const;
    bool preserveAspectRatio() const;
    void setPreserveAspectRatio(bool value);
    double zoom() const;
    // Keeps the centre of the real image where it is shown.
    void setZoom(double zoom);
    // Sets the zoom without keeping any point fixed; 0 is fit mode, and values that are not
    // numbers are ignored.
    void setZoomImpl(double zoom);
    double actualZoom() const;
    QPointF pan() const;
    void setPan(QPointF pan);
    bool showRois() const;
    void setShowRois(bool value);
    RoiListModel* rois() const;
    void setRois(RoiListModel* list);
    bool centerWhenStretched() const;
    void setCenterWhenStretched(bool value);
    EMODE mode() const;
    void setMode(EMODE value);
    bool autoEditAfterAdd() const;
    void setAutoEditAfterAdd(bool value);
    bool drawMinMaxMarkers() const;
    void setDrawMinMaxMarkers(bool value);
    bool drawRoiNames() const;
    void setDrawRoiNames(bool value);
    bool drawOnImageStat() const;
    void setDrawOnImageStat(bool value);
    uint statTemperaturePrecision() const;
    void setStatTemperaturePrecision(uint value);
    uint statRadiancePrecision() const;
    void setStatRadiancePrecision(uint value);
    uint statCountPrecision() const;
    void setStatCountPrecision(uint value);
    RoiModel::ENAME_POS defaultNamePos() const;
    void setDefaultNamePos(RoiModel::ENAME_POS value);
    RoiModel::EON_IMAGE_STAT defaultOnImageStat() const;
    void setDefaultOnImageStat(RoiModel::EON_IMAGE_STAT value);
    bool badPixelPickerEnabled() const;
    void setBadPixelPickerEnabled(bool on);
    QPoint badPixelCursor() const;
    QList<BadPixelInfo> badPixels() const;
    void setBadPixels(const QList<BadPixelInfo>& list);
    bool hFlip() const;
    void setHFlip(bool value);
    bool vFlip() const;
    void setVFlip(bool value);
    int angle() const;
    void setAngle(int angle);
    bool pipRoiEditorEnabled() const;
    void setPipRoiEditorEnabled(bool on);
    QRect pipRoi() const;
    void setPipRoi(const QRect& rect);
    QSize realSize() const;
    void setRealSize(const QSize& size);
    QSize imageSize() const;
    QSize adjustedRealSize() const;
    QSize adjustedImageSize() const;
    float textOpacity() const;
    void setTextOpacity(float value);
    uint textPixelSize() const;
    void setTextPixelSize(uint value);
    bool panAndZoomInitialized() const;

    // The view's mappings between real, oriented real and item points (the integer forms work on
    // pixel indices). With an empty image or real size, or an item of zero size in fit mode, no
    // item point maps inside the image.
    QPointF RotateFlipR(QPointF p) const;
    QPoint RotateFlipR(QPoint p) const;
    QPointF RotateFlip(QPointF p) const;
    QPoint RotateFlip(QPoint p) const;
    QPointF RealToVisibleF(QPointF p) const;
    QPointF RealToVisible(QPoint p) const;
    QRectF RealToVisible(const QRect& r) const;
    QPointF VisibleToRealF(QPointF v) const;
    QPoint VisibleToReal(QPointF v) const;
    QPointF BoundPan(QPointF p) const;
    void setDefaultsOnRoi(RoiModel* roi);

    // Control points and drag steps of the active ROI.
    static void GetControlPoints(RoiModel* roi, QList<SControlPoint>& out);
    static int NearestLine(RoiModel* roi, QPoint p);
    int RotateFlipControlPoint(int code) const;
    static int RotateControlPointBy45(int code);
    static int RotateControlPointBy90(int code);
    void DoEditMove(QPoint pos, Qt::KeyboardModifiers modifiers);
    void DoRotateMove(QPoint pos);

    // Draws the frame with the view's zoom, pan and orientation, then one overlay (the bad-pixel
    // layer, the picture-in-picture editor, or the ROIs), then the auto-focus rectangle.
    void paint(QPainter* painter) override;
    // The ROI layer in item coordinates with on-screen pixel size s; answers the number of ROIs
    // gone through, the whole-image ROI not counted.
    int drawROIs(QPainter* painter, double s);
    // A statistic in fixed point with the precision of its unit (temperature for units 2, 3 and
    // 5, radiance for 1 and 4, counts for the rest), in the default locale.
    static QString FormatStatDouble(tyx::EUnit unit, double value, unsigned int temperaturePrecision,
                                    unsigned int radiancePrecision, unsigned int countPrecision);

    // The export overlay: the view's geometry and display options as a value (GUI thread), the
    // mapping it implies (relative to the settings' rect), and the frame with the ROIs of a list
    // drawn by it on any painter, whose state is left as it was.
    DrawRoiSettings drawRoiSettings() const;
    static QPointF RealToVisibleF(QPointF p, const DrawRoiSettings& settings);
    static QPointF RealToVisible(QPoint p, const DrawRoiSettings& settings);
    static void DrawRois(QPainter* painter, QImage& image, const DrawRoiSettings& settings,
                         tyx::reduce::CRoiList* list, tyx::EUnit unit);

    // Hover bookkeeping for an item point and the real pixel under it (also run by button moves),
    // and the pointer shape of the current state.
    void DoHoverMove(QPointF p, QPoint r);
    void UpdateCursor();
    // The three hit tests over a real pixel. The body and near passes read each ROI's published
    // mask copy (RoiModel::maskCopy), never the worker's record.
    bool RoiHitTest(QPoint pixel, RoiModel*& roi, int& part);
    bool AddRemovePointHitTest(QPoint pixel, RoiModel*& roi, int& index, bool& add);
    bool PipRoiHitTest(QPoint pixel, int& part) const;

    // The list commands.
    Q_INVOKABLE void deleteSelectedRois();
    Q_INVOKABLE void deleteAllRois();
    Q_INVOKABLE void selectNextRoi();
    Q_INVOKABLE void nudgeRoiLeft() { nudgeRoi(-1, 0); }
    Q_INVOKABLE void nudgeRoiRight() { nudgeRoi(1, 0); }
    Q_INVOKABLE void nudgeRoiUp() { nudgeRoi(0, -1); }
    Q_INVOKABLE void nudgeRoiDown() { nudgeRoi(0, 1); }
    Q_INVOKABLE void nudgeRoi(int dx, int dy);
    Q_INVOKABLE void loadRois(QString fname, bool keepOld);
    Q_INVOKABLE void saveRois(QString fname);
    Q_INVOKABLE void showAutoFocusRoi(int x, int y, int width, int height);
    Q_INVOKABLE void hideAutoFocusRoi();

    // The bad-pixel picker has one owner at a time. take answers a fresh token (never 0), or 0
    // while another owner holds the picker; giving back with the holder's token frees the picker
    // and switches it off, any other token does nothing.
    Q_INVOKABLE int takeBadPixelPicker();
    Q_INVOKABLE void giveBackBadPixelPicker(int token);
    bool badPixelPickerTaken() const;

    void releaseResources() override;

signals:
    void cursorPosChanged();
    void hoverPosChanged();
    void entered();
    void exited();
    void preserveAspectRatioChanged();
    void zoomChanged();
    void actualZoomChanged();
    void panChanged();
    void showRoisChanged();
    void roisChanged();
    void centerWhenStretchedChanged();
    void modeChanged();
    void autoEditAfterAddChanged();
    void drawMinMaxMarkersChanged();
    void drawRoiNamesChanged();
    void drawOnImageStatChanged();
    void statTemperaturePrecisionChanged();
    void statRadiancePrecisionChanged();
    void statCountPrecisionChanged();
    void badPixelPickerEnabledChanged();
    void badPixelCursorChanged();
    void badPixelsChanged();
    void badPixelToggle();
    void hFlipChanged();
    void vFlipChanged();
    void angleChanged();
    void realSizeChanged();
    void imageSizeChanged();
    void adjustedImageSizeChanged();
    void adjustedRealSizeChanged();
    void pipRoiChanged();
    void pipRoiEditorEnabledChanged();
    void textOpacityChanged();
    void textPixelSizeChanged();
    void defaultNamePosChanged();
    void defaultOnImageStatChanged();
    void panAndZoomInitializedChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void activeRoiChangedRois();
    void roisChangedRois();
    void destroyedRois();

private:
    // Tests set the hover and auto-focus state that the pointer handling would.
    friend struct RoiImageViewTestAccess;

    // The view's geometry as the plain mapping functions take it.
    tyx::ir::imageview::SViewGeometry Geometry() const;
    void UpdateFlags();
    // The layers of paint.
    void DrawBadPixelLayer(QPainter* painter, double s);
    void DrawPipEditor(QPainter* painter);
    void DrawAutoFocus(QPainter* painter);
    void DrawHandles(QPainter* painter, RoiModel* roi);
    void DrawRotateGlyph(QPainter* painter, RoiModel* roi, const QRectF& box);
    // The pointer handling's steps.
    static bool IsDragEditMode(EMODE mode);
    QPoint PointerPixel(QPointF itemPos) const;
    bool InImage(QPoint r) const;
    bool PointerMaps() const;
    void StartPan(QPointF itemPos);
    void PressLeft(QMouseEvent* event, QPoint r);
    void PressEdit(QPoint r, QPointF itemPos);
    void CreateRoi(QPoint r);
    void PressBuild(QPoint r, Qt::KeyboardModifiers modifiers);
    void EndBuild();
    void PressAddRemove(QPoint r);
    void StartRotation(RoiModel* roi, QPoint r);
    void RotateStep(QPoint r);
    void FollowPointer(QPoint r, Qt::KeyboardModifiers modifiers);
    void MoveFloatingVertex(QPoint r, Qt::KeyboardModifiers modifiers);
    void MoveFreehand(QPoint r);
    void MoveInsertedVertex(QPoint r);
    void MovePip(QPoint r);
    void ReleaseLeft();
    void EndFreehand();
    // The ROI the gesture writes into: the active ROI it began on, or the vertex-insert ROI;
    // null once that ROI left the list or stopped being active.
    RoiModel* GestureRoi() const;
    void EndGestureIfRoiGone();

    // The view's state, in a record of its own (tyxir/imageview/internal/RoiImageViewPrivate.h).
    struct Private;
    std::unique_ptr<Private> m_d;
};

Q_DECLARE_METATYPE(RoiImageView::BadPixelInfo)
