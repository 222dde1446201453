// The file viewer's window in-process: "qrc:/IrFileViewer.qml" over the real IR library, with
// fixture movies written for the test. Covers the palette catalogue of a fresh install, the empty
// window, opening and closing, the enhancement and preset popups, the fast-play skip, the fit
// button and the minimap, the spot meter and the frame-information grid, and bad input.
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyxir/InitPlugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// The data folder of the run, made before the application so that the catalogue sees a fresh
// install with one user palette in the text layout.
QTemporaryDir& DataHome() {
    // The folder is made on the first call, which main() makes before it builds the application,
    // and later calls return the same one. Being a static, it outlives the test object and the
    // application, and QTemporaryDir removes it with its contents when the process ends.
    static QTemporaryDir dir;
    return dir;
}

// Calls a function of a QML object by name. QML exposes untyped parameters and the return value as
// QVariant, so every argument is passed under that type name. The unused entries of the array stay
// default-constructed, and invokeMethod takes those as "no argument".
QVariant Call(QObject* object, const char* method, const QVariantList& args = {}) {
    QVariant result;
    QGenericArgument a[8];
    // Q_ARG keeps only the address of the value it is given, so the arguments need a home that
    // lives until invokeMethod has returned. This local list is that home and must not change once
    // the loop below has taken the addresses.
    QList<QVariant> held = args;
    // Eight arguments is the limit here; a ninth would be dropped without a word.
    // spotMeterPosition already uses all eight.
    for (int i = 0; i < held.size() && i < 8; ++i)
        a[i] = Q_ARG(QVariant, held[i]);
    const bool ok = QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), a[0], a[1],
                                              a[2], a[3], a[4], a[5], a[6], a[7]);
    if (!ok)
        qWarning("cannot call %s", method);
    // After a failed call this is an invalid QVariant, which toBool() reads as false and
    // toPointF() as (0, 0). A comparison against such a value cannot tell the two cases apart, so
    // look for the warning above in the log.
    return result;
}

} // namespace

// One engine and one window serve every test: initTestCase() builds them, cleanup() closes the
// document after each test function and each data row, and cleanupTestCase() destroys the engine.
// Whatever else a test changes in the window, such as the skip or the zoom, stays for the tests
// declared after it unless the test puts it back.
class TestFileViewer : public QObject {
    Q_OBJECT

    QTemporaryDir m_movies;
    // Owns the window through the engine's root objects, so m_window points to nothing valid once
    // this is reset.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    // Paths of the three fixture movies inside m_movies. An empty string means that writing
    // failed, which initTestCase() checks once for all tests.
    QString m_single, m_sequencing, m_superframing;

    // Searches the window's whole QObject tree by objectName. The null result for an unknown name
    // comes with a warning because most callers use the pointer directly: the warning is then the
    // last line before the crash and names the object to look for.
    QObject* Find(const char* name) const {
        QObject* found = m_window->findChild<QObject*>(QString::fromLatin1(name));
        if (!found)
            qWarning("no object %s", name);
        return found;
    }
    QObject* Document() const { return m_window->property("document").value<QObject*>(); }
    // The player belongs to the document, so it must be fetched again after each opening and is
    // null while no document is open.
    QObject* Player() const {
        QObject* doc = Document();
        return doc ? doc->property("filePlayer").value<QObject*>() : nullptr;
    }
    bool Enabled(const char* name) const { return Find(name)->property("enabled").toBool(); }

    // Writes a movie of six frames of 32 × 24 into the test's folder and returns its path. The
    // preset count and the superframing flag are what set the fixtures apart, and the rows of
    // presets_data() depend on them.
    QString WriteFixture(const char* name, unsigned presets, bool superframing) {
        tyx::test::SMovieSpec spec;
        spec.width = 32;
        spec.height = 24;
        spec.presets = presets;
        spec.superframing = superframing;
        spec.frames = 6;
        std::vector<tyx::test::SMovieFrame> frames(spec.frames);
        // The header is made once, before the frames, because each frame's objects are built from
        // it and the same header is then written to the file.
        const auto header = tyx::test::MakeHeader(spec);
        for (unsigned f = 0; f < spec.frames; ++f) {
            frames[f].bytes = tyx::test::FrameBytes(spec, f);
            frames[f].preset = tyx::test::PresetOf(spec, f);
            frames[f].objects = tyx::test::FrameObjects(header, spec, f);
        }
        return QString::fromStdString(tyx::test::WriteMovie(
            m_movies.filePath(QString::fromLatin1(name)).toStdString(), header, frames));
    }

    // Opens path as the window's document and waits until the player has opened it.
    bool Open(const QString& path) {
        // doOpen takes a URL in text form, not a file path, hence the conversion.
        Call(m_window, "doOpen", {QUrl::fromLocalFile(path).toString()});
        // Opening finishes later, so the player is polled for up to 10 seconds. With no document
        // there is no player, and the result is false at once instead of after the full wait.
        QObject* player = Player();
        return player && QTest::qWaitFor([player] { return player->property("opened").toBool(); }, 10000);
    }
    void Close() { Call(m_window, "doClose"); }

private slots:
    // The order matters: the fixtures come first so that a failure to write them shows before any
    // window exists, and the import paths and the plug-in must be in place before load(), which
    // resolves the imports of the QML file.
    void initTestCase() {
        QVERIFY(m_movies.isValid());
        m_single = WriteFixture("single.zdq", 1, false);
        m_sequencing = WriteFixture("sequencing.zdq", 3, false);
        m_superframing = WriteFixture("superframing.zdq", 2, true);
        QVERIFY(!m_single.isEmpty() && !m_sequencing.isEmpty() && !m_superframing.isEmpty());

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral(":/"));
        m_engine->addImportPath(QStringLiteral("qrc:/controls/"));
        tyxirInitPlugin(m_engine.get());
        m_engine->load(QUrl(QStringLiteral("qrc:/IrFileViewer.qml")));
        // load() returns nothing, so an empty list of root objects is how a QML error shows itself
        // here.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        // Later tests send mouse events and read positions, which needs a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Qt Test runs this after each test function and each data row, also when a check failed and
    // the function returned early. Each test can therefore count on starting without a document,
    // and only a test that looks at the closed window has to close it by itself.
    void cleanup() { Close(); }

    void cleanupTestCase() {
        m_engine.reset();
        // Closed documents and the scene graph's textures go by deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void catalogueListsTheElevenPalettesThenTheUsers() {
        QObject* backend = m_window->property("backend").value<QObject*>();
        QObject* palettes = backend->property("palettes").value<QObject*>();
        QVERIFY(palettes);
        const QStringList names = palettes->property("paletteNames").toStringList();
        // The comparison fixes the order as well as the names: the user's "Mine" comes last,
        // although by alphabet it would stand before "Rainbow". An added or renamed palette has to
        // be entered here and, if the number changes, in the count of openAndClose().
        QCOMPARE(names, QStringList({"1234", "BlackHot", "Blue", "Fusion", "Glowbow", "Grayscale", "Green",
                                     "Ironbow", "Rainbow", "Red", "Sepia", "Mine"}));
    }

    // The preset button is hidden without a document, while the other buttons stay visible and are
    // only disabled. A button of the second kind belongs in the list below.
    void emptyWindow() {
        QCOMPARE(m_window->title(), QStringLiteral("Ir File Viewer"));
        QVERIFY(Find("noFileText")->property("visible").toBool());
        QVERIFY(!Find("imageView")->property("visible").toBool());
        QVERIFY(Enabled("openButton"));
        for (const char* name : {"closeButton", "fitButton", "paletteButton", "enhancementButton",
                                 "settingsButton", "minimapButton"})
            QVERIFY2(!Enabled(name), name);
        QVERIFY(!Find("presetButton")->property("visible").toBool());
    }

    void openAndClose() {
        QVERIFY(Open(m_single));
        QVERIFY(!Find("noFileText")->property("visible").toBool());
        QVERIFY(Find("imageView")->property("visible").toBool());
        QVERIFY(!Enabled("openButton"));
        QVERIFY(Enabled("closeButton"));
        QVERIFY(Enabled("paletteButton"));
        // The eleven palettes and the user's own.
        QCOMPARE(Find("paletteGrid")->property("count").toInt(), 12);
        QCOMPARE(Document()->property("showSaturationColors").toBool(), false);
        // Compares pointers: the view must show the document's own object, not one with equal
        // contents. After Close() the view's pointer must be null, because closed documents are
        // deleted and the view would otherwise keep a dangling one.
        QCOMPARE(Find("imageView")->property("rois").value<QObject*>(),
                 Document()->property("rois").value<QObject*>());
        Close();
        // Checked without waiting: the window lets go of the document within doClose itself, even
        // though the object is deleted later.
        QCOMPARE(Document(), nullptr);
        QVERIFY(Find("noFileText")->property("visible").toBool());
        QVERIFY(Enabled("openButton"));
        QCOMPARE(Find("imageView")->property("rois").value<QObject*>(), nullptr);
    }

    void enhancementRowsFollowTheScaleMode() {
        QVERIFY(Open(m_single));
        QObject* popup = Find("enhancementPopup");
        // The popup has to be open for the checks below, since an item's "visible" reads false
        // while a parent is hidden, whatever its own binding says.
        QMetaObject::invokeMethod(popup, "open");
        QVERIFY(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 5000));
        QObject* enhancement = Document()->property("imageEnhancement").value<QObject*>();
        const int modes = enhancement->property("availableScaleModeStrings").toStringList().size();
        QVERIFY(modes > 0);
        for (int i = 0; i < modes; ++i) {
            // The index is a position in the list of available modes, and scaleMode is the value
            // behind it. The two need not be equal, so the checks below go by the value read back
            // and not by i.
            enhancement->setProperty("scaleModeIndex", i);
            const int mode = enhancement->property("scaleMode").toInt();
            // Value 1 shows the linear slider and hides the plateau slider; any other value does
            // the reverse. The sharpness box is enabled for value 7 alone, so with 7 the plateau
            // slider is visible and the box enabled, and with 1 neither is. No wait follows the
            // change, so the bindings must update at once.
            QCOMPARE(Find("linearIgnoreSlider")->property("visible").toBool(), mode == 1);
            QCOMPARE(Find("plateauSlider")->property("visible").toBool(), mode != 1);
            QCOMPARE(Find("ddeSharpnessBox")->property("enabled").toBool(), mode == 7);
        }
        QMetaObject::invokeMethod(popup, "close");
    }

    void settingsPopupFrameInfoAndRate() {
        QVERIFY(Open(m_single));
        QObject* popup = Find("settingsPopup");
        QMetaObject::invokeMethod(popup, "open");
        QVERIFY(QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 5000));
        QObject* list = Find("frameInfoList");
        QTRY_VERIFY(list->property("count").toInt() > 0);
        QObject* metadata = m_window->property("metadata").value<QObject*>();
        // Asks the list view for the item of a row. It is null as long as the view has not created
        // that row, so callers check it before use.
        auto rowAt = [list](int i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            return item;
        };
        auto inFilter = [metadata](const QString& name) {
            bool in = false;
            QMetaObject::invokeMethod(metadata, "isInFilter", Q_RETURN_ARG(bool, in), Q_ARG(QString, name));
            return in;
        };
        // The list makes its rows when it next lays itself out, which may come after the count.
        QTRY_VERIFY(rowAt(0));
        QQuickItem* row = rowAt(0);
        const QString name = row->property("name").toString();
        // The test takes the filter's state as it finds it and checks that a click reverses it, so
        // it holds whether the row starts selected or not.
        const bool before = inFilter(name);
        QCOMPARE(row->property("selected").toBool(), before);
        // A click toggles the name in the filter and the row's highlight at once.
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        // A real mouse event at the row's centre in scene coordinates, so the test also covers
        // that the row is reachable inside the open popup, which a direct call would not.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(inFilter(name), !before);
        QCOMPARE(row->property("selected").toBool(), !before);
        // Select All and Unselect All rebind the list, so every row shows the filter afresh.
        QMetaObject::invokeMethod(Find("selectAllButton"), "clicked");
        // The row is fetched anew in each attempt because rebinding the list can destroy the old
        // items. The pointer in "row" must not be used from here on; "name" is a copy and stays
        // usable.
        QTRY_VERIFY(rowAt(0) && rowAt(0)->property("selected").toBool());
        QMetaObject::invokeMethod(Find("unselectAllButton"), "clicked");
        QTRY_VERIFY(rowAt(0) && !rowAt(0)->property("selected").toBool());
        QVERIFY(!inFilter(name));
        // The target display rate field writes the player's rate when editing finishes.
        QObject* rate = Find("rateField");
        rate->setProperty("text", QStringLiteral("12.5"));
        // Setting the text from code does not emit editingFinished, so it is emitted by hand. 12.5
        // has an exact binary form, which lets the float be compared without a tolerance.
        QMetaObject::invokeMethod(rate, "editingFinished");
        QCOMPARE(Player()->property("targetDisplayRate").toFloat(), 12.5f);
        QCOMPARE(rate->property("text").toString(), QStringLiteral("12.5"));
        QMetaObject::invokeMethod(popup, "close");
    }

    void presets_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("enabled");
        // Each row names the fixture, whether the preset button shows and which entries of its
        // popup are enabled. The entries follow from the arguments in initTestCase(): three
        // presets give "0" to "2", and two presets with superframing give "0", "1" and "SF".
        QTest::newRow("single preset") << QStringLiteral("single") << false << QStringList();
        QTest::newRow("sequencing") << QStringLiteral("sequencing") << true
                                    << QStringList({"A", "0", "1", "2"});
        // The superframing fixture sequences its two presets as well.
        QTest::newRow("superframing")
            << QStringLiteral("superframing") << true << QStringList({"A", "0", "1", "SF"});
    }
    void presets() {
        QFETCH(QString, file);
        QFETCH(bool, shown);
        QFETCH(QStringList, enabled);
        QVERIFY(Open(file == "single" ? m_single : file == "sequencing" ? m_sequencing : m_superframing));
        QObject* button = Find("presetButton");
        QCOMPARE(button->property("visible").toBool(), shown);
        // With a single preset there is nothing more to check, and the list of enabled entries is
        // empty, so enabled.last() further down must not be reached.
        if (!shown)
            return;
        const int preset = Document()->property("activePreset").toInt();
        // Two negative values stand beside the preset numbers: -1 reads "A" and -2 reads "SF". An
        // active preset of 1 simply reads "1".
        const QString text = preset == -1 ? "A" : preset == -2 ? "SF" : QString::number(preset);
        QCOMPARE(button->property("text").toString(), text);
        const QStringList all = {"A", "0", "1", "2", "3", "4", "5", "6", "7", "SF"};
        QObject* repeater = Find("presetButtons");
        QVERIFY(repeater);
        QCOMPARE(repeater->property("count").toInt(), all.size());
        auto buttonAt = [repeater](int i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            return item;
        };
        for (int i = 0; i < all.size(); ++i) {
            QQuickItem* presetButton = buttonAt(i);
            QVERIFY(presetButton);
            QCOMPARE(presetButton->property("text").toString(), all[i]);
            // Entries that do not apply exist but are disabled. For the sequencing fixture, i = 3
            // is "2" and enabled, while i = 4 is "3" and disabled. The label goes into the failure
            // message, since the line number alone would not tell which entry it was.
            QVERIFY2(presetButton->property("enabled").toBool() == enabled.contains(all[i]),
                     qPrintable(all[i]));
        }
        // A click sets the active preset and the button follows.
        const QString target = enabled.last();
        // The last enabled entry is the target: "2" at index 3 for the sequencing fixture, "SF" at
        // index 9 for the superframing one. The signal is emitted directly, so the popup need not
        // be open.
        QMetaObject::invokeMethod(buttonAt(static_cast<int>(all.indexOf(target))), "clicked");
        QTRY_COMPARE(button->property("text").toString(), target);
    }

    void fastPlaySkip() {
        QVERIFY(Open(m_single));
        QObject* player = Player();
        QCOMPARE(m_window->property("fastPlaySkipBy").toInt(), 10);
        // A skip of 1 is refused and the old value kept. The field's validator must have the same
        // lower bound, 2, so that typing and calling agree.
        QCOMPARE(Call(m_window, "setFastPlaySkip", {1}).toBool(), false);
        QCOMPARE(m_window->property("fastPlaySkipBy").toInt(), 10);
        QObject* validator = Find("skipField")->property("validator").value<QObject*>();
        QVERIFY(validator);
        QCOMPARE(validator->property("bottom").toInt(), 2);
        // Fast-playing forward, then backward: the new skip applies at once.
        QMetaObject::invokeMethod(Find("fastForwardButton"), "clicked");
        QTRY_COMPARE(player->property("playSpeed").toInt(), 10);
        QVERIFY(Call(m_window, "setFastPlaySkip", {20}).toBool());
        QCOMPARE(player->property("playSpeed").toInt(), 20);
        QMetaObject::invokeMethod(Find("fastBackwardButton"), "clicked");
        QCOMPARE(player->property("playSpeed").toInt(), -20);
        // The skip is given without a sign and takes the direction of the current play: at -20 a
        // new skip of 4 gives -4.
        QVERIFY(Call(m_window, "setFastPlaySkip", {4}).toBool());
        QCOMPARE(player->property("playSpeed").toInt(), -4);
        // Playing at 1: stored, used on the next fast-play click.
        QMetaObject::invokeMethod(Find("playButton"), "clicked");
        QCOMPARE(player->property("playSpeed").toInt(), 1);
        QVERIFY(Call(m_window, "setFastPlaySkip", {7}).toBool());
        QCOMPARE(player->property("playSpeed").toInt(), 1);
        QMetaObject::invokeMethod(Find("fastForwardButton"), "clicked");
        QCOMPARE(player->property("playSpeed").toInt(), 7);
        QMetaObject::invokeMethod(Find("stopButton"), "clicked");
        QCOMPARE(player->property("playSpeed").toInt(), 0);
        // Puts the starting value back, because the window is shared and the skip would otherwise
        // stay at 7.
        Call(m_window, "setFastPlaySkip", {10});
    }

    void fitAndMinimapIndicator() {
        QVERIFY(Open(m_single));
        QObject* view = Find("imageView");
        QObject* indicator = Find("minimapIndicator");
        // Zoom 0 means "fit to the view": there is nothing left to fit and the whole image shows,
        // so the button is disabled and the indicator hidden.
        view->setProperty("zoom", 0.0);
        QVERIFY(!Enabled("fitButton"));
        QVERIFY(!indicator->property("visible").toBool());
        view->setProperty("zoom", 4.0);
        QVERIFY(Enabled("fitButton"));
        QMetaObject::invokeMethod(Find("minimapButton"), "clicked");
        QVERIFY(Find("minimap")->property("visible").toBool());
        QVERIFY(indicator->property("visible").toBool());
        // A press in the minimap centres the indicator on the pointer.
        auto* map = qobject_cast<QQuickWindow*>(Find("minimap"));
        QVERIFY(map);
        QVERIFY(QTest::qWaitForWindowExposed(map));
        // Exposed is not yet drawn: under a slow build the press came before the minimap's scene
        // had its items and was lost. A frame drawn after this point has them.
        QSignalSpy drawn(map, &QQuickWindow::frameSwapped);
        map->update();
        // The count is looked at first because wait() only notices signals that come after it
        // starts; a frame swapped just before would otherwise cost the full 10 seconds and fail
        // the test.
        QVERIFY(drawn.count() > 0 || drawn.wait(10000));
        // The rectangle is read before the press, since the press moves the indicator and the
        // expected pan must be worked out from where it was.
        const QRectF before(indicator->property("x").toReal(), indicator->property("y").toReal(),
                            indicator->property("width").toReal(), indicator->property("height").toReal());
        const QPoint pointer(map->width() / 2, map->height() / 2);
        QTest::mousePress(map, Qt::LeftButton, {}, pointer);
        QTest::mouseRelease(map, Qt::LeftButton, {}, pointer);
        // The expectation comes from the window's own minimapPan, so this test proves that a press
        // is wired to that function. Whether its numbers are right is the matter of
        // minimapFormulas().
        const QPointF expected =
            Call(m_window, "minimapPan",
                 {QPointF(pointer), before, view->property("actualZoom"), Document()->property("imageSize"),
                  QSizeF(map->width(), map->height())})
                .toPointF();
        QTRY_COMPARE(view->property("pan").toPointF(), expected);
        QMetaObject::invokeMethod(Find("fitButton"), "clicked");
        QCOMPARE(view->property("zoom").toDouble(), 0.0);
        QVERIFY(!indicator->property("visible").toBool());
        QMetaObject::invokeMethod(Find("minimapButton"), "clicked");
        QVERIFY(!Find("minimap")->property("visible").toBool());
    }

    void minimapFormulas() {
        // A 320 × 240 image at actual zoom 2 (640 × 480 drawn), a 400 × 300 view panned by
        // (160, 120), a minimap of 160 × 120.
        const QRectF r = Call(m_window, "minimapIndicator",
                              {QPointF(160, 120), 2.0, QSizeF(320, 240), QSizeF(400, 300), QSizeF(160, 120)})
                             .toRectF();
        // Pan and view size are scaled from the drawn image to the minimap: x = 160 / 640 × 160 =
        // 40, y = 120 / 480 × 120 = 30, width = 400 / 640 × 160 = 100 and height = 300 / 480 × 120
        // = 75.
        QCOMPARE(r, QRectF(40, 30, 100, 75));
        const QPointF pan =
            Call(m_window, "minimapPan", {QPointF(100, 60), r, 2.0, QSizeF(320, 240), QSizeF(160, 120)})
                .toPointF();
        // The way back: half the indicator, 50 by 37.5, is taken off the pointer to get its new
        // corner, which is then scaled up to the drawn image. That gives (50 / 160 × 640, 22.5 /
        // 120 × 480) = (200, 90).
        QCOMPARE(pan, QPointF((100 - 50) / 160.0 * 640, (60 - 37.5) / 120.0 * 480));
    }

    void spotMeterPlacement_data() {
        QTest::addColumn<QPointF>("hover");
        QTest::addColumn<QPointF>("expected");
        // A view at (0, 40) of 640 × 500 and a meter of 100 × 30: flips left past x = 524,
        // up past y = 452.
        QTest::newRow("inside") << QPointF(100, 100) << QPointF(116, 156);
        // The meter sits 16 right of and 16 below the pointer, and the view's own offset of 40 is
        // added to y. Here it just fits: 524 + 16 + 100 = 640. One step further it goes to the
        // other side with a gap of 2: 525 - 2 - 100 = 423.
        QTest::newRow("at the right limit") << QPointF(524, 100) << QPointF(540, 156);
        QTest::newRow("past the right limit") << QPointF(525, 100) << QPointF(423, 156);
        QTest::newRow("at the bottom limit") << QPointF(100, 452) << QPointF(116, 508);
        // At y = 452 the meter ends at 452 + 40 + 16 + 30 = 538, and the next step flips it up to
        // 453 + 40 - 2 - 30 = 461. In the corner row both directions flip, each on its own.
        QTest::newRow("past the bottom limit") << QPointF(100, 453) << QPointF(116, 461);
        QTest::newRow("corner") << QPointF(600, 490) << QPointF(498, 498);
    }
    void spotMeterPlacement() {
        QFETCH(QPointF, hover);
        QFETCH(QPointF, expected);
        // The arguments are the pointer within the view, then the view's x, y, width and height,
        // then the meter's width and height. The result is in the coordinates in which the view's
        // position is given.
        const QPointF got =
            Call(m_window, "spotMeterPosition", {hover.x(), hover.y(), 0, 40, 640, 500, 100, 30}).toPointF();
        QCOMPARE(got, expected);
    }

    void spotMeterText_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The rows fix the number format of each unit. Counts are whole numbers with a half
        // rounded up, so 1234.5 gives 1235, where printf's rounding to even would give 1234.
        QTest::newRow("counts") << 0 << 1234.5 << "(3, 4) 1235";
        // Radiance has four decimals and an exponent without padding, "e-4" and not "e-04".
        // Temperatures have two decimals and keep trailing zeros, as in "-3.10".
        QTest::newRow("radiance, user") << 1 << 0.000123456 << "(3, 4) 1.2346e-4";
        QTest::newRow("temperature, user") << 2 << 25.456 << "(3, 4) 25.46";
        QTest::newRow("object signal") << 3 << 7.4 << "(3, 4) 7";
        QTest::newRow("radiance, factory") << 4 << 12345.0 << "(3, 4) 1.2345e+4";
        QTest::newRow("temperature, factory") << 5 << -3.1 << "(3, 4) -3.10";
        QTest::newRow("red channel") << 8 << 200.2 << "(3, 4) 200";
    }
    void spotMeterText() {
        QFETCH(int, unit);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Call(m_window, "spotMeterText", {QPoint(3, 4), value, unit}).toString(), text);
    }

    void frameInfoGridColumns_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("cell");
        // The expected widths follow from cells of at least 296 that share the whole width. At
        // 640, two cells fit (640 / 296 = 2.16), and each gets 640 / 2 = 320; a third column
        // starts at 888 = 3 × 296.
        QTest::newRow("592: two of 296") << 592.0 << 296.0;
        QTest::newRow("600: two of 300") << 600.0 << 300.0;
        QTest::newRow("640: two of 320") << 640.0 << 320.0;
        QTest::newRow("888: three of 296") << 888.0 << 296.0;
    }
    void frameInfoGridColumns() {
        QFETCH(double, width);
        QFETCH(double, cell);
        QCOMPARE(Call(m_window, "gridCellWidth", {width}).toDouble(), cell);
        QObject* grid = Find("frameInfoGrid");
        // Besides the function alone, the real grid is checked at whatever width it has now, which
        // shows that its cellWidth is bound to the function.
        QCOMPARE(grid->property("cellWidth").toDouble(),
                 Call(m_window, "gridCellWidth", {grid->property("width")}).toDouble());
    }

    // A file that does not open is closed again at once and its reason shown; the window is as
    // it was before, also when the file was dropped over an open one.
    void badInputIsReportedAndLeavesTheWindowAsItWas() {
        QFile damaged(m_movies.filePath(QStringLiteral("damaged.zdq")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a movie at all");
        damaged.close();
        QObject* dialog = Find("openErrorDialog");
        QVERIFY(dialog);
        // Drops one file on the window and reports whether the error dialog opened. The spy exists
        // before the call, so a dialog that opens during dropUrls is counted too and not waited
        // for in vain.
        const auto failOpen = [this, dialog](const QString& path) {
            QSignalSpy shown(dialog, SIGNAL(opened()));
            // The outer QVariant keeps the list together as the one argument of dropUrls; without
            // it the URLs themselves would become the arguments.
            Call(m_window, "dropUrls", {QVariant(QVariantList({QUrl::fromLocalFile(path)}))});
            return shown.count() > 0 || shown.wait(10000);
        };
        // Three ways to fail: a movie name with no file behind it, a file whose content is no
        // movie, and a name with another extension. The last file is not written either.
        for (const QString& path : {m_movies.filePath(QStringLiteral("missing.zdq")), damaged.fileName(),
                                    m_movies.filePath(QStringLiteral("plain.txt"))}) {
            QVERIFY2(failOpen(path), qPrintable(path));
            QCOMPARE(Document(), nullptr);
            QVERIFY(Enabled("openButton"));
            QVERIFY(!Enabled("closeButton"));
            QVERIFY(Find("noFileText")->property("visible").toBool());
            const QString text = Find("openErrorText")->property("text").toString();
            // The message names the file without its folder and gives the reason on the lines
            // after. The check below makes sure that a reason really follows the first line break.
            QVERIFY2(text.startsWith(QStringLiteral("Cannot open \"") + QFileInfo(path).fileName() + "\".\n"),
                     qPrintable(text));
            QVERIFY2(text.count(QLatin1Char('\n')) >= 1 && !text.endsWith(QLatin1Char('\n')),
                     qPrintable(text));
            // The dialog must be closed before the next round: one that is still open would not
            // emit opened() again, and failOpen would run into its timeout.
            dialog->setProperty("visible", false);
        }
        // Dropped over an open file, the damaged one leaves that file open and shown.
        QVERIFY(Open(m_single));
        QObject* open = Document();
        QVERIFY(failOpen(damaged.fileName()));
        // The same object as before, so the open document was kept and not closed and opened
        // again.
        QCOMPARE(Document(), open);
        QVERIFY(Player()->property("opened").toBool());
        QVERIFY(Enabled("closeButton"));
        QVERIFY(Find("imageView")->property("visible").toBool());
        dialog->setProperty("visible", false);
        Close();
        QCOMPARE(Call(m_window, "dropUrls", {QVariant(QVariantList())}).toBool(), false);
        QCOMPARE(Document(), nullptr);
        // A drop while a file is open replaces it.
        QVERIFY(Open(m_single));
        QObject* first = Document();
        QVERIFY(Call(m_window, "dropUrls", {QVariant(QVariantList({QUrl::fromLocalFile(m_sequencing)}))})
                    .toBool());
        QVERIFY(Document() != first);
        // Player() is called in each attempt, since the player of the replaced document is not the
        // one to wait for. The preset button then shows which file is open: it is visible for the
        // sequencing movie and hidden for the single one.
        QVERIFY(QTest::qWaitFor([this] { return Player()->property("opened").toBool(); }, 10000));
        QVERIFY(Find("presetButton")->property("visible").toBool());
    }
};

// The environment, the names and the user palette are all set up before QApplication and the
// window exist, so nothing can read the real user's folders or list the palettes too early.
int main(int argc, char** argv) {
    if (!DataHome().isValid())
        return 1;
    // The viewer's settings and data live in the run's own folder: a run never sees another's.
    qputenv("XDG_DATA_HOME", DataHome().path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (DataHome().path() + QStringLiteral("/config")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("VURK Systems"));
    QCoreApplication::setApplicationName(QStringLiteral("Ir File Viewer"));
    // Spells out the application data folder that Qt forms from XDG_DATA_HOME, the organization
    // name and the application name. If one of them changes above, this path must change too, or
    // the catalogue test misses its "Mine" entry.
    const QString user = DataHome().path() + QStringLiteral("/VURK Systems/Ir File Viewer/palettes");
    QDir().mkpath(user);
    QFile mine(user + QStringLiteral("/Mine.rpal"));
    if (!mine.open(QIODevice::WriteOnly))
        return 1;
    // The text holds no name for the palette, so the "Mine" that the catalogue test expects can
    // only come from the file name.
    mine.write("tyx-palette 1\nstop 0 0 0 0\nstop 255 9 9 9\n");
    mine.close();
    QApplication app(argc, argv);
    // Declared after the application and so destroyed before it, which the test's Qt objects need.
    TestFileViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_viewer.moc"
