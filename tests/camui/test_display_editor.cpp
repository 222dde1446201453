// The display editor item without a window: fit zoom and placement on the display, offset
// limits and validity, setter refusals with the signals each setter emits, and offset drags.
#include "EditorProbe.h"
#include "tyx/cam/ui/DisplayEditor.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using tyx::cam::ui::DisplayEditor;
using Probe = EditorProbe<DisplayEditor>;
using Action = std::function<void(DisplayEditor&)>;

// Checks a DisplayEditor through its property setters, its computed rectangles and limits, and
// mouse handling driven by a probe subclass. Each test builds its own editor, so no state passes
// from one row or test to the next and expectations start from the item's defaults. Those defaults
// matter throughout: a 640 by 512 window at zoom 1 on a 640 by 480 display, increment (1, 1) and
// offset (0, 0). The metatype declarations let the offset type and the setter actions travel as
// QVariant values in the test tables.
Q_DECLARE_METATYPE(DisplayEditor::EOFFSET_TYPE)
Q_DECLARE_METATYPE(Action)

namespace {

// Records which of the item's own signals were emitted, by name, in order.
class SignalLog {
public:
    // Starting at methodOffset() leaves out signals inherited from the base classes, such as those
    // for size. Only emissions after construction are counted, so the log has to exist before the
    // action under test runs.
    explicit SignalLog(DisplayEditor& editor) {
        const QMetaObject* meta = editor.metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // A QSignalSpy is a QObject and can be neither copied nor moved, so each is held by
            // pointer to let the vector grow.
            m_spies.push_back(
                {QString::fromLatin1(method.name()), std::make_unique<QSignalSpy>(&editor, method)});
        }
    }
    // A signal emitted twice is listed twice, so an extra emission fails a comparison just as a
    // missing one does.
    QStringList Emitted() const {
        QStringList names;
        for (const auto& [name, spy] : m_spies) {
            for (int n = 0; n < spy->count(); ++n)
                names << name;
        }
        // Sorting means expected lists must be written alphabetically; the order of emission
        // between different signals is not checked.
        names.sort();
        return names;
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

} // namespace

// QTest runs each private slot as a test and, where a slot of the same name ending in _data
// exists, calls that first and then runs the test once per row.
class CamUiDisplayEditorTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<DisplayEditor::EOFFSET_TYPE>("type");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<float>("effectiveZoom");
        QTest::addColumn<QRect>("display");
        // 640 by 512 fits a 640 by 480 display by height: 600 by 480.
        QTest::newRow("fit by height") << DisplayEditor::OFFSET_CENTERED << 0.0f << QRect(0, 0, 640, 512)
                                       << QPoint() << 0.9375f << QRect(20, 0, 600, 480);
        // 640 by 240 fits by width: 640 by 240, zoom 1.
        QTest::newRow("fit by width") << DisplayEditor::OFFSET_CENTERED << 0.0f << QRect(0, 0, 640, 240)
                                      << QPoint() << 1.0f << QRect(0, 120, 640, 240);
        // 1280 by 480 would be 1280 wide at full height: 640 by 240, zoom 0.5.
        QTest::newRow("fit, too wide") << DisplayEditor::OFFSET_CENTERED << 0.0f << QRect(0, 0, 1280, 480)
                                       << QPoint() << 0.5f << QRect(0, 120, 640, 240);
        // (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120. The stored offset (3, 3) must have no
        // effect while centred. QRect corners are inclusive, hence 479 and 359.
        QTest::newRow("centred") << DisplayEditor::OFFSET_CENTERED << 1.0f << QRect(8, 8, 320, 240)
                                 << QPoint(3, 3) << 1.0f << QRect(QPoint(160, 120), QPoint(479, 359));
        // The exact margins are 159.5 and 119.5, and the expected corner is (160, 120). Plain
        // integer division of 640 - 321 by 2 would give 159 and fail.
        QTest::newRow("centred, odd size") << DisplayEditor::OFFSET_CENTERED << 1.0f << QRect(0, 0, 321, 241)
                                           << QPoint() << 1.0f << QRect(160, 120, 321, 241);
        // 101 * 1.5 = 151.5 is cut to 151 before centring; the margins 244.5 and 164.5 then become
        // 245 and 165.
        QTest::newRow("zoomed, truncated") << DisplayEditor::OFFSET_CENTERED << 1.5f << QRect(0, 0, 101, 101)
                                           << QPoint() << 1.5f << QRect(245, 165, 151, 151);
        // The picture takes the window's own corner (8, 16), and the stored offset (3, 3) is
        // ignored.
        QTest::newRow("same as the window")
            << DisplayEditor::OFFSET_SAME_AS_FPA << 1.0f << QRect(8, 16, 320, 240) << QPoint(3, 3) << 1.0f
            << QRect(8, 16, 320, 240);
        // Here the stored offset alone sets the corner and the window's (8, 16) plays no part. A
        // negative offset is placed as it is, not clamped to the display.
        QTest::newRow("custom") << DisplayEditor::OFFSET_CUSTOM << 2.0f << QRect(8, 16, 320, 240)
                                << QPoint(-5, 7) << 2.0f << QRect(-5, 7, 640, 480);
    }
    void placement() {
        QFETCH(DisplayEditor::EOFFSET_TYPE, type);
        QFETCH(float, zoom);
        QFETCH(QRect, window);
        QFETCH(QPoint, offset);
        QFETCH(float, effectiveZoom);
        QFETCH(QRect, display);
        DisplayEditor editor;
        editor.setOffsetType(type);
        editor.setZoom(zoom);
        editor.setWindow(window);
        editor.setOffset(offset);
        QCOMPARE(editor.EffectiveZoom(), effectiveZoom);
        QCOMPARE(editor.DisplayRect(), display);
    }

    void offsetLimits_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("offsetMin");
        QTest::newRow("zoom 1") << 1.0f << QSize(640, 512) << QPoint(-640, -512);
        QTest::newRow("zoom 0.5") << 0.5f << QSize(640, 512) << QPoint(-320, -256);
        // The lowest offset is minus the zoomed window size: 641 * 1.5 = 961.5 and 511 * 1.5 =
        // 766.5, both cut towards zero.
        QTest::newRow("zoom 1.5, truncated") << 1.5f << QSize(641, 511) << QPoint(-961, -766);
        // For the limits a zoom of 0 counts as 1, not as the fitted zoom: 0.9375 would have given
        // (-600, -480).
        QTest::newRow("zoom 0") << 0.0f << QSize(640, 512) << QPoint(-640, -512);
        QTest::newRow("zoom below 0") << -2.0f << QSize(320, 256) << QPoint(-320, -256);
        // 4 * 1e30 does not fit an int, and converting such a float is undefined in C++, so the
        // size has to be held at 2147483647 before it is negated.
        QTest::newRow("huge zoom, held") << 1e30f << QSize(4, 4) << QPoint(-2147483647, -2147483647);
    }
    void offsetLimits() {
        QFETCH(float, zoom);
        QFETCH(QSize, window);
        QFETCH(QPoint, offsetMin);
        DisplayEditor editor;
        editor.setZoom(zoom);
        editor.setWindow(QRect(QPoint(0, 0), window));
        QCOMPARE(editor.offsetMin(), offsetMin);
        // The upper limit is the display size itself, whatever the zoom or window.
        QCOMPARE(editor.offsetMax(), QPoint(640, 480));
    }

    // Both ends of the range are inclusive, and each coordinate must be a multiple of its own
    // increment. Every invalid row breaks the rule on one axis only, so a check missing on that
    // axis shows up.
    void validity_data() {
        QTest::addColumn<QPoint>("increment");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<bool>("valid");
        // Window 320 by 256 at zoom 1 on 640 by 480: offsets −320 to 640 by −256 to 480.
        QTest::newRow("origin") << QPoint(1, 1) << QPoint(0, 0) << true;
        QTest::newRow("lowest") << QPoint(1, 1) << QPoint(-320, -256) << true;
        QTest::newRow("below the lowest x") << QPoint(1, 1) << QPoint(-321, 0) << false;
        QTest::newRow("below the lowest y") << QPoint(1, 1) << QPoint(0, -257) << false;
        QTest::newRow("highest") << QPoint(1, 1) << QPoint(640, 480) << true;
        QTest::newRow("beyond the display x") << QPoint(1, 1) << QPoint(641, 0) << false;
        QTest::newRow("beyond the display y") << QPoint(1, 1) << QPoint(0, 481) << false;
        QTest::newRow("on the increments") << QPoint(4, 8) << QPoint(-320, 16) << true;
        QTest::newRow("x off the increment") << QPoint(4, 8) << QPoint(2, 16) << false;
        // 12 is not a multiple of 8, while x = 4 is on its increment.
        QTest::newRow("y off the increment") << QPoint(4, 8) << QPoint(4, 12) << false;
    }
    void validity() {
        QFETCH(QPoint, increment);
        QFETCH(QPoint, offset);
        QFETCH(bool, valid);
        DisplayEditor editor;
        // The default window is 512 rows tall at zoom 1 and would not fit the 480-row display,
        // making every row invalid whatever its offset.
        editor.setWindow(QRect(0, 0, 320, 256));
        editor.setIncrement(increment);
        editor.setOffset(offset);
        // The setter keeps the offset as given, even out of range or off the increment; isValid
        // reports the problem instead.
        QCOMPARE(editor.offset(), offset);
        QCOMPARE(editor.isValid(), valid);
    }

    // A picture larger than the display at the zoom painted with runs past the output: invalid
    // whatever the offset.
    void pictureMustFitTheDisplay_data() {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("valid");
        QTest::newRow("half the display") << 1.0f << QSize(320, 256) << true;
        // 320 * 2 = 640 just fits, but 256 * 2 = 512 exceeds 480 by 32.
        QTest::newRow("zoom 2, 32 rows too tall") << 2.0f << QSize(320, 256) << false;
        QTest::newRow("zoom 2, exactly the display") << 2.0f << QSize(320, 240) << true;
        QTest::newRow("zoom 1, the whole sensor") << 1.0f << QSize(640, 512) << false;
        // Zoom 0 is judged at the fitted zoom 480 / 512 = 0.9375, giving 600 by 480, so the window
        // refused at zoom 1 in the row above is valid here.
        QTest::newRow("fitted") << 0.0f << QSize(640, 512) << true;
    }
    void pictureMustFitTheDisplay() {
        QFETCH(float, zoom);
        QFETCH(QSize, window);
        QFETCH(bool, valid);
        DisplayEditor editor;
        editor.setWindow(QRect(QPoint(0, 0), window));
        editor.setZoom(zoom);
        QCOMPARE(editor.isValid(), valid);
    }

    // Each row is one setter call on a new editor. An empty list means the call was refused or
    // changed nothing, and either way must stay silent.
    void setters_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("emitted");
        const QStringList none;
        QTest::newRow("hFlip") << Action([](DisplayEditor& e) { e.setHFlip(true); })
                               << QStringList{"hFlipChanged"};
        QTest::newRow("vFlip") << Action([](DisplayEditor& e) { e.setVFlip(true); })
                               << QStringList{"vFlipChanged"};
        QTest::newRow("offsetType") << Action([](DisplayEditor& e) {
            e.setOffsetType(DisplayEditor::OFFSET_CUSTOM);
        }) << QStringList{"offsetTypeChanged"};
        QTest::newRow("showNtscLines") << Action([](DisplayEditor& e) { e.setShowNtscLines(true); })
                                       << QStringList{"showNtscLinesChanged"};
        // The window size feeds both the lowest offset and validity, so their signals must go out
        // along with the window's own.
        QTest::newRow("window") << Action([](DisplayEditor& e) { e.setWindow(QRect(0, 0, 16, 16)); })
                                << QStringList{"isValidChanged", "offsetMinChanged", "windowChanged"};
        QTest::newRow("window, unchanged")
            << Action([](DisplayEditor& e) { e.setWindow(QRect(0, 0, 640, 512)); }) << none;
        QTest::newRow("window, negative left")
            << Action([](DisplayEditor& e) { e.setWindow(QRect(-1, 0, 16, 16)); }) << none;
        QTest::newRow("window, negative top")
            << Action([](DisplayEditor& e) { e.setWindow(QRect(0, -1, 16, 16)); }) << none;
        QTest::newRow("window, zero width")
            << Action([](DisplayEditor& e) { e.setWindow(QRect(0, 0, 0, 16)); }) << none;
        QTest::newRow("window, zero height")
            << Action([](DisplayEditor& e) { e.setWindow(QRect(0, 0, 16, 0)); }) << none;
        QTest::newRow("fpaSize") << Action([](DisplayEditor& e) { e.setFpaSize(QSize(320, 256)); })
                                 << QStringList{"fpaSizeChanged"};
        QTest::newRow("fpaSize, zero width")
            << Action([](DisplayEditor& e) { e.setFpaSize(QSize(0, 256)); }) << none;
        // The display size sets the highest offset, so offsetMaxChanged is expected here and
        // offsetMinChanged is not.
        QTest::newRow("displaySize") << Action([](DisplayEditor& e) {
            e.setDisplaySize(QSize(720, 576));
        }) << QStringList{"displaySizeChanged", "isValidChanged", "offsetMaxChanged"};
        QTest::newRow("displaySize, zero height")
            << Action([](DisplayEditor& e) { e.setDisplaySize(QSize(720, 0)); }) << none;
        QTest::newRow("increment") << Action([](DisplayEditor& e) { e.setIncrement(QPoint(4, 4)); })
                                   << QStringList{"incrementChanged", "isValidChanged"};
        // An increment must be above 0 on both axes; one bad axis refuses the whole value.
        QTest::newRow("increment (0, 4)")
            << Action([](DisplayEditor& e) { e.setIncrement(QPoint(0, 4)); }) << none;
        QTest::newRow("increment (4, -1)")
            << Action([](DisplayEditor& e) { e.setIncrement(QPoint(4, -1)); }) << none;
        // offsetMinChanged is expected although the limit stays (-640, -512), since zoom 0 counts
        // as 1 there. The signal follows a change of zoom, not a comparison of the limit.
        QTest::newRow("zoom") << Action([](DisplayEditor& e) { e.setZoom(0.0f); })
                              << QStringList{"isValidChanged", "offsetMinChanged", "zoomChanged"};
        QTest::newRow("zoom, unchanged") << Action([](DisplayEditor& e) { e.setZoom(1.0f); }) << none;
        // isValid is false before and after this call, because the default picture is taller than
        // the display. isValidChanged therefore means that validity may differ, not that it does.
        QTest::newRow("offset, still valid") << Action([](DisplayEditor& e) { e.setOffset(QPoint(4, 4)); })
                                             << QStringList{"isValidChanged", "offsetChanged"};
        QTest::newRow("offset, out of range, stored")
            << Action([](DisplayEditor& e) { e.setOffset(QPoint(5000, 4)); })
            << QStringList{"isValidChanged", "offsetChanged"};
        QTest::newRow("offset, unchanged")
            << Action([](DisplayEditor& e) { e.setOffset(QPoint(0, 0)); }) << none;
    }
    void setters() {
        QFETCH(Action, action);
        QFETCH(QStringList, emitted);
        DisplayEditor editor;
        // The log comes after the editor's construction and before the action, so it holds only
        // what the action emits.
        SignalLog log(editor);
        action(editor);
        QCOMPARE(log.Emitted(), emitted);
    }

    // Complements the silent rows of the setters table: a refused value is dropped whole, not
    // clamped or partly applied. In (-1, 480) and (0, 4) the valid half is discarded too.
    void refusedKeepsValues() {
        DisplayEditor editor;
        editor.setWindow(QRect(0, 0, 0, 0));
        editor.setFpaSize(QSize(0, 0));
        editor.setDisplaySize(QSize(-1, 480));
        editor.setIncrement(QPoint(0, 4));
        QCOMPARE(editor.window(), QRect(0, 0, 640, 512));
        QCOMPARE(editor.fpaSize(), QSize(640, 512));
        QCOMPARE(editor.displaySize(), QSize(640, 480));
        QCOMPARE(editor.increment(), QPoint(1, 1));
    }

    void drag_data() {
        QTest::addColumn<QPoint>("increment");
        QTest::addColumn<QPointF>("move");
        QTest::addColumn<QPoint>("offset");
        // The press is at (100, 100) on an item of the display's size; the window is 640 wide.
        QTest::newRow("to (-1000, 7)") << QPoint(4, 4) << QPointF(-900, 107) << QPoint(-640, 8);
        // The request is (2, 6), halfway between multiples of 4 on both axes; halves go up, to (4,
        // 8).
        QTest::newRow("snapped halves") << QPoint(4, 4) << QPointF(102, 106) << QPoint(4, 8);
        QTest::newRow("beyond the display") << QPoint(1, 1) << QPointF(5000, 5000) << QPoint(640, 480);
        // -640 is not a multiple of 3, so the limit wins over the increment. Distances of 1e15 are
        // also far outside int and must be bounded before conversion.
        QTest::newRow("far off") << QPoint(3, 3) << QPointF(-1e15, 1e15) << QPoint(-640, 480);
    }
    void drag() {
        QFETCH(QPoint, increment);
        QFETCH(QPointF, move);
        QFETCH(QPoint, offset);
        Probe editor;
        // With the item as large as the display, one item pixel is one display pixel and the
        // expected offsets need no scaling.
        editor.setSize(QSizeF(640, 480));
        editor.setOffsetType(DisplayEditor::OFFSET_CUSTOM);
        editor.setIncrement(increment);
        QSignalSpy tracking(&editor, &DisplayEditor::trackingChanged);
        QVERIFY(editor.Press(QPointF(100, 100)));
        QVERIFY(editor.tracking());
        QVERIFY(editor.Move(move));
        QCOMPARE(editor.offset(), offset);
        QVERIFY(editor.Release(move));
        QVERIFY(!editor.tracking());
        // One change to true at the press and one to false at the release; the move in between
        // must not emit.
        QCOMPARE(tracking.count(), 2);
    }

    void pressNeedsCustomOffset_data() {
        QTest::addColumn<DisplayEditor::EOFFSET_TYPE>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("custom") << DisplayEditor::OFFSET_CUSTOM << int(Qt::LeftButton) << true;
        QTest::newRow("custom, right button")
            << DisplayEditor::OFFSET_CUSTOM << int(Qt::RightButton) << false;
        QTest::newRow("centred") << DisplayEditor::OFFSET_CENTERED << int(Qt::LeftButton) << false;
        QTest::newRow("same as the window")
            << DisplayEditor::OFFSET_SAME_AS_FPA << int(Qt::LeftButton) << false;
    }
    // A refused press must also leave the following move without effect, so an accepted one moves
    // the offset by 200 - 100 = 100 on each axis and a refused one leaves (0, 0).
    void pressNeedsCustomOffset() {
        QFETCH(DisplayEditor::EOFFSET_TYPE, type);
        QFETCH(int, button);
        QFETCH(bool, accepted);
        Probe editor;
        editor.setSize(QSizeF(640, 480));
        editor.setOffsetType(type);
        QCOMPARE(editor.Press(QPointF(100, 100), Qt::MouseButton(button)), accepted);
        QCOMPARE(editor.tracking(), accepted);
        QCOMPARE(editor.Move(QPointF(200, 200)), accepted);
        QCOMPARE(editor.offset(), accepted ? QPoint(100, 100) : QPoint(0, 0));
    }

    // An item without a size offers no scale between its pixels and the display's, so both
    // conversions must return empty results rather than divide by zero. A press is still accepted,
    // but the drag leaves the offset alone.
    void zeroSizedItem() {
        Probe editor;
        QCOMPARE(editor.DisplayToVisible(QRect(10, 10, 100, 100)), QRect());
        QCOMPARE(editor.VisibleToDisplay(QPoint(10, 10)), QPoint());
        editor.setOffsetType(DisplayEditor::OFFSET_CUSTOM);
        QVERIFY(editor.Press(QPointF(0, 0)));
        QVERIFY(editor.Move(QPointF(50, 50)));
        QCOMPARE(editor.offset(), QPoint(0, 0));
    }

    // The move cursor appears where a press could start a drag, matching the offset type that
    // pressNeedsCustomOffset accepts.
    void hoverCursor_data() {
        QTest::addColumn<DisplayEditor::EOFFSET_TYPE>("type");
        QTest::addColumn<int>("shape");
        QTest::newRow("custom") << DisplayEditor::OFFSET_CUSTOM << int(Qt::SizeAllCursor);
        QTest::newRow("centred") << DisplayEditor::OFFSET_CENTERED << int(Qt::ArrowCursor);
    }
    void hoverCursor() {
        QFETCH(DisplayEditor::EOFFSET_TYPE, type);
        QFETCH(int, shape);
        Probe editor;
        editor.setSize(QSizeF(640, 480));
        editor.setOffsetType(type);
        editor.Hover(QPointF(10, 10));
        QCOMPARE(int(editor.cursor().shape()), shape);
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not a header.
QTEST_MAIN(CamUiDisplayEditorTest)
#include "test_display_editor.moc"
