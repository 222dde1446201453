// The editors in an offscreen Qt Quick view: a drag by real mouse events through the scene
// changes the window (or the offset), with tracking signalled at press and release.
#include "tyx/cam/ui/DisplayEditor.h"
#include "tyx/cam/ui/WindowEditor.h"

#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using tyx::cam::ui::DisplayEditor;
using tyx::cam::ui::WindowEditor;

class CamUiEditorViewTest : public QObject {
    Q_OBJECT

private slots:
    void windowDrag() {
        QQuickView view;
        view.resize(320, 256);
        auto* editor = new WindowEditor(view.contentItem());
        editor->setSize(QSizeF(320, 256));
        editor->setIncrement(QPoint(4, 4));
        editor->setWindow(QRect(0, 0, 100, 100));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy tracking(editor, &WindowEditor::trackingChanged);
        QSignalSpy changed(editor, &WindowEditor::windowChanged);

        QTest::mouseMove(&view, QPoint(100, 50));
        QTRY_COMPARE(view.cursor().shape(), Qt::SizeHorCursor);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
        QVERIFY(editor->tracking());
        QCOMPARE(tracking.count(), 1);
        QTest::mouseMove(&view, QPoint(103, 50));
        QTRY_COMPARE(editor->window(), QRect(0, 0, 104, 100));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(103, 50));
        QVERIFY(!editor->tracking());
        QCOMPARE(tracking.count(), 2);
        QCOMPARE(changed.count(), 1);
        QVERIFY(editor->isWindowValid());
    }

    void offsetDrag() {
        QQuickView view;
        view.resize(320, 240); // half the display's size
        auto* editor = new DisplayEditor(view.contentItem());
        editor->setSize(QSizeF(320, 240));
        editor->setOffsetType(DisplayEditor::OFFSET_CUSTOM);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy tracking(editor, &DisplayEditor::trackingChanged);

        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(editor->tracking());
        QTest::mouseMove(&view, QPoint(60, 45));
        QTRY_COMPARE(editor->offset(), QPoint(20, -10));
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 45));
        QVERIFY(!editor->tracking());
        QCOMPARE(tracking.count(), 2);
    }
};

QTEST_MAIN(CamUiEditorViewTest)
#include "test_editor_view.moc"
