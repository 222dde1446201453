// The image view's commands: the ROI list operations QML calls, the auto-focus rectangle, the
// bad-pixel picker's owner seam, and the hand-over of the glyph font to the render thread.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include <QQuickWindow>
#include <QRawFont>
#include <QRunnable>

#include <climits>
#include <utility>

namespace {

// Deletes the font on the render thread when it runs; a job Qt drops unrun (the window is not
// renderable, or is going away) deletes it where it is dropped, with no frame drawing it.
class CDeleteFontJob : public QRunnable {
public:
    explicit CDeleteFontJob(QRawFont* font) : m_font(font) {}
    ~CDeleteFontJob() override { delete m_font; }
    void run() override {
        delete m_font;
        m_font = nullptr;
    }

private:
    QRawFont* m_font;
};

} // namespace

void RoiImageView::deleteSelectedRois() {
    if (!m_d->m_rois)
        return;
    m_d->m_rois->removeSelectedRois();
    update();
}

void RoiImageView::deleteAllRois() {
    if (!m_d->m_rois)
        return;
    m_d->m_rois->removeAllRois();
    update();
}

void RoiImageView::selectNextRoi() {
    if (!m_d->m_rois)
        return;
    const QList<RoiModel*> models = m_d->m_rois->models();
    if (models.isEmpty())
        return;
    qsizetype i = models.indexOf(m_d->m_rois->activeRoi());
    if (i < 0)
        i = 0;
    RoiModel* next = models[i + 1 < models.size() ? i + 1 : 0];
    m_d->m_rois->setActiveRoi(next);
    m_d->m_rois->singleSelectRoi(next);
    update();
}

void RoiImageView::nudgeRoi(int dx, int dy) {
    // Keys do not fight a drag.
    if (!m_d->m_rois || m_d->m_editing)
        return;
    for (RoiModel* roi : m_d->m_rois->selectedRois()) {
        QList<QPointF> points = roi->points();
        for (QPointF& p : points)
            p += QPointF(dx, dy);
        roi->setPoints(points);
    }
    update();
}

void RoiImageView::loadRois(QString fname, bool keepOld) {
    if (!m_d->m_rois)
        return;
    if (!keepOld)
        m_d->m_rois->removeAllRois();
    m_d->m_rois->load(fname);
}

void RoiImageView::saveRois(QString fname) {
    if (m_d->m_rois)
        m_d->m_rois->save(fname);
}

void RoiImageView::showAutoFocusRoi(int x, int y, int width, int height) {
    m_d->m_autoFocusRoi = QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));
    m_d->m_autoFocusRoiVisible = true;
    update();
}

void RoiImageView::hideAutoFocusRoi() {
    m_d->m_autoFocusRoiVisible = false;
    update();
}

int RoiImageView::takeBadPixelPicker() {
    if (m_d->m_badPixelPickerOwner != 0)
        return 0;
    // Every take gets a token no earlier holder had, so a stale give-back never matches.
    m_d->m_badPixelPickerTokens =
        m_d->m_badPixelPickerTokens == INT_MAX ? 1 : m_d->m_badPixelPickerTokens + 1;
    m_d->m_badPixelPickerOwner = m_d->m_badPixelPickerTokens;
    return m_d->m_badPixelPickerOwner;
}

void RoiImageView::giveBackBadPixelPicker(int token) {
    if (token == 0 || token != m_d->m_badPixelPickerOwner)
        return;
    m_d->m_badPixelPickerOwner = 0;
    setBadPixelPickerEnabled(false);
}

// The drawing made the glyph font on the render thread; it is deleted there, and the GUI side
// gives up the pointer before the job is scheduled. The job owns the font, so that one Qt deletes
// without running still frees it.
void RoiImageView::releaseResources() {
    QQuickPaintedItem::releaseResources();
    QQuickWindow* w = window();
    if (!m_d->m_glyphFont || !w)
        return;
    w->scheduleRenderJob(new CDeleteFontJob(std::exchange(m_d->m_glyphFont, nullptr)),
                         QQuickWindow::BeforeSynchronizingStage);
}
