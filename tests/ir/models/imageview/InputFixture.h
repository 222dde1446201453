#pragma once
// What the input tests of the image view share: an offscreen window whose view shows a 60 x 40
// frame at zoom 10 (image pixel (x, y) covers item pixels 10x to 10x + 9), a ROI list without a
// document whose models carry hand-made masks, and pointer, key and wheel events sent to the
// window as the platform would deliver them.
#include "tyxir/imageview/RoiImageView.h"

#include "tyx/reduce/Roi.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace tyx::ir::imageview::test {

inline QGuiApplication& InputApp() {
    static int argc = 1;
    static char name[] = "test_ir_imageview_input";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing the application down among the exit handlers crashes in Qt.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

inline constexpr int kW = 60;
inline constexpr int kH = 40;
inline constexpr int kScale = 10;

// One ROI as the worker would publish it: kind, points, and the pixels its mask marks.
struct SRoiSpec {
    RoiModel::ETYPE type;
    QList<QPointF> points;
    QRect maskPixels; // empty: no pixel set
};

inline RoiMaskPtr Mask(QRect pixels) {
    auto mask = std::make_shared<SRoiMaskCopy>();
    mask->width = kW;
    mask->height = kH;
    mask->stride = kW + 3; // a stride wider than a row, as the worker's may be
    mask->bytes.assign(std::size_t(mask->stride) * kH, 0);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (x >= 0 && y >= 0 && x < kW && y < kH)
                mask->bytes[std::size_t(y) * mask->stride + x] = 1;
    return mask;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputApp();
        m_window = std::make_unique<QQuickView>();
        m_window->resize(800, 600);
        m_view = new RoiImageView(m_window->contentItem());
        m_view->setSize(QSizeF(800, 600));
        QImage frame(kW, kH, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        m_view->setImage(frame);
        m_view->setZoomImpl(kScale);
        m_view->setPan({0, 0});
        m_view->setRois(&m_list);
        m_window->show();
        m_view->forceActiveFocus();
        Publish({});
    }

    void TearDown() override {
        // The view goes with the window, before the list it watches.
        m_window.reset();
    }

    // The list as the worker sends it: the whole-image ROI first, then specs, no ROI active.
    void Publish(const std::vector<SRoiSpec>& specs) {
        QList<RoiPair> pairs;
        const auto add = [&](RoiModel::ETYPE type, const QList<QPointF>& points) {
            tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
            roi->type = tyx::reduce::ERoiType(type);
            for (const QPointF& p : points)
                roi->points.push_back({p.x(), p.y()});
            pairs.append(RoiPair(roi, *roi));
        };
        add(RoiModel::IMAGE, {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}});
        for (const SRoiSpec& s : specs)
            add(s.type, s.points);
        m_list.initRoisWorker(pairs, 0);
        Model(0)->UpdateMask(Mask(QRect(0, 0, kW, kH)));
        for (std::size_t i = 0; i < specs.size(); ++i)
            Model(int(i) + 1)->UpdateMask(Mask(specs[i].maskPixels));
    }

    RoiModel* Model(int index) const { return m_list.models().value(index); }
    int Count() const { return int(m_list.models().size()); }

    // The item point at the centre of image pixel p.
    static QPointF At(QPoint p) { return QPointF(p * kScale) + QPointF(kScale / 2, kScale / 2); }

    void Mouse(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        if (type == QEvent::MouseButtonPress)
            m_buttons |= button;
        else if (type == QEvent::MouseButtonRelease)
            m_buttons &= ~button;
        const QPointF local = At(pixel);
        QMouseEvent event(type, local, local, m_window->mapToGlobal(local), button, m_buttons, modifiers);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    void Move(QPoint p, Qt::KeyboardModifiers m = {}) { Mouse(QEvent::MouseMove, p, Qt::NoButton, m); }
    // A pointer move to an item point, with the buttons held now.
    void MoveTo(QPointF local) {
        QMouseEvent event(QEvent::MouseMove, local, local, m_window->mapToGlobal(local), Qt::NoButton,
                          m_buttons, {});
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    // A key sent to the view itself; answers whether the view consumed it.
    bool SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers m = {}) {
        QKeyEvent event(type, key, m);
        QCoreApplication::sendEvent(m_view, &event);
        return event.isAccepted();
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        Mouse(QEvent::MouseButtonPress, p, b, m);
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        Mouse(QEvent::MouseButtonRelease, p, b, m);
    }
    // A press and release with the pointer brought there first, as a real pointer would be.
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        Move(p, m);
        Press(p, b, m);
        Release(p, b, m);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {}) {
        Move(from, m);
        Press(from, Qt::LeftButton, m);
        Move(to, m);
        Release(to, Qt::LeftButton, m);
    }
    void Wheel(QPointF at, int delta) {
        QWheelEvent event(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(m_window.get(), key, m); }

    std::unique_ptr<QQuickView> m_window;
    RoiImageView* m_view = nullptr;
    RoiListModel m_list;
    Qt::MouseButtons m_buttons;
};

} // namespace tyx::ir::imageview::test
