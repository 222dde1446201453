#pragma once
// What the painting tests of the image view share: an application with DejaVu Sans as its font
// and an isolated settings store, ROI records in a worker-side list and the same ROIs as models
// of a RoiListModel, and the view painted into an image.
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/imageview/internal/RoiImageViewPrivate.h"

#include "tyx/reduce/Roi.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <memory>

// The hover and auto-focus state that the pointer handling sets.
struct RoiImageViewTestAccess {
    static void SetHover(RoiImageView& view, RoiModel* roi, int part) {
        view.m_d->m_hoverRoi = roi;
        view.m_d->m_hoverPart = part;
    }
    static void SetAutoFocus(RoiImageView& view, bool visible, QRect rect) {
        view.m_d->m_autoFocusRoiVisible = visible;
        view.m_d->m_autoFocusRoi = rect;
    }
    static void SetEditing(RoiImageView& view, bool editing, int part) {
        view.m_d->m_editing = editing;
        view.m_d->m_editPart = part;
    }
    static bool HasGlyphFont(const RoiImageView& view) { return view.m_d->m_glyphFont != nullptr; }
};

namespace tyx::ir::imageview::test {

inline QGuiApplication& PaintApp() {
    static int argc = 1;
    static char name[] = "test_ir_imageview_paint";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing the application down among the exit handlers crashes in Qt.
    static QGuiApplication* app = [] {
        QStandardPaths::setTestModeEnabled(true);
        // Painting needs no display: without a platform named, the offscreen one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        // Debian's DejaVu Sans, installed with the system's fonts.
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        return a;
    }();
    return *app;
}

// One ROI record: kind, points, colour (0xAABBGGRR as stored), name and label choices.
inline tyx::reduce::SRoiPtr Record(tyx::reduce::ERoiType type, std::initializer_list<QPointF> points,
                                   std::uint32_t color = 0xFF00FF00u, const char* name = "",
                                   std::uint32_t namePos = 0, std::uint32_t stat = 0) {
    tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
    roi->type = type;
    for (const QPointF& p : points)
        roi->points.push_back({p.x(), p.y()});
    roi->color = color;
    roi->name = name;
    roi->drawName = name[0] != 0;
    roi->namePos = namePos;
    roi->onImageStat = stat;
    return roi;
}

// The worker's list and the models of the same records; the list's region 0 is the image.
struct SRoiScene {
    tyx::reduce::CRoiList list;
    std::unique_ptr<RoiListModel> models = std::make_unique<RoiListModel>();

    void Add(const tyx::reduce::SRoiPtr& roi) { list.add(roi); }
    // Copies the records into the models; active: list index of the active ROI (none past the end).
    void Publish(std::uint32_t active = 0xFFFFFFFFu) {
        QList<RoiPair> pairs;
        for (const tyx::reduce::SRoiPtr& roi : list)
            pairs.append(RoiPair(roi, *roi));
        models->initRoisWorker(pairs, active);
        // The statistics reach the models from the worker after the records.
        for (int i = 0; i < pairs.size(); ++i)
            Model(i)->UpdateStats(pairs[i].second.stats);
    }
    RoiModel* Model(int index) const { return models->models().value(index); }
};

inline QImage Frame(int w, int h, QColor colour = Qt::black) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QImage Paint(RoiImageView& view, QSize size, bool antialiasText = true) {
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::TextAntialiasing, antialiasText);
    painter.setFont(QGuiApplication::font());
    view.paint(&painter);
    return out;
}

} // namespace tyx::ir::imageview::test
