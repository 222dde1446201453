// WidgetFileDialog as a host's QML uses it: open() presents a QtQuick.Dialogs dialog configured
// from the description, and the user's answer comes back as fileUrl, folder, the selected filter
// and accepted() or rejected().
#include "tyxui/tyxui.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs one dialog, held by a QML window in a temporary folder, through its question and answer
// cycle. The tests share that dialog, and Qt Test runs the slots in declaration order after
// initTestCase(), so a test that changes a flag or filter puts it back for the ones after it. The
// user is played from outside: a test calls open(), looks up the presented object by name, sets
// its properties and emits or invokes its answer. Two tests supply the answer through an
// environment variable instead, and two others build a dialog of their own in C++, without the
// window or engine.
class TestFileDialog : public QObject {
    Q_OBJECT

    QQmlEngine* m_engine = nullptr;
    // Owns the root of the QML tree, and with it the dialog that m_dialog points to. It has to go
    // before the engine that created it.
    std::unique_ptr<QObject> m_window;
    // Borrowed from the window's tree, so it dangles once m_window is reset.
    WidgetFileDialog* m_dialog = nullptr;
    QTemporaryDir m_dir;

    // The presented QtQuick.Dialogs object, once open() has made it.
    QObject* Presented(const char* objectName) const {
        // findChild() searches the whole subtree and returns null when no object has that name, so
        // most callers check the result before using it.
        return m_dialog->findChild<QObject*>(QString::fromLatin1(objectName));
    }

private slots:
    void initTestCase() {
        // Must succeed before the component below is compiled, since that QML imports
        // Vurkware.tyxui.
        QVERIFY(tyxuiInitPlugin());
        QVERIFY(m_dir.isValid());
        m_engine = new QQmlEngine(this);
        QQmlComponent component(m_engine);
        component.setData(R"qml(
            import QtQuick
            import QtQuick.Window
            import Vurkware.tyxui 1.0
            Window {
                width: 300; height: 200; visible: true
                property alias dialog: dialog
                Item {
                    WidgetFileDialog {
                        id: dialog
                        title: "Open"
                        nameFilters: ["Text Files (*.txt)", "All Files (*)"]
                        selectedNameFilter: "All Files (*)"
                    }
                }
            })qml",
                          QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("FileDialogHost.qml"))));
        if (component.isError())
            qWarning().noquote() << component.errorString();
        // create() returns null when the QML has errors, and the check below then reports the
        // component's error text. Otherwise the caller owns the object, hence the unique_ptr.
        m_window.reset(component.create());
        QVERIFY2(m_window != nullptr, qPrintable(component.errorString()));
        // The alias on the root window makes the nested dialog reachable as a property. The cast
        // gives null if the property is missing or of another type.
        m_dialog = qvariant_cast<WidgetFileDialog*>(m_window->property("dialog"));
        QVERIFY(m_dialog != nullptr);
        // The later checks on folder() and on proposed paths all count on this starting folder.
        m_dialog->setFolder(QUrl::fromLocalFile(m_dir.path()));
    }

    // The window goes here, while the engine, a child of the test object, is still alive.
    void cleanupTestCase() { m_window.reset(); }

    void acceptedFileComesBack() {
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        QSignalSpy visible(m_dialog, &WidgetFileDialog::visibleChanged);
        m_dialog->open();
        QVERIFY(m_dialog->isVisible());
        QObject* presented = Presented("tyxuiFileDialog");
        QVERIFY(presented != nullptr);
        QCOMPARE(presented->property("title").toString(), QStringLiteral("Open"));
        QCOMPARE(presented->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_dir.path()));
        QCOMPARE(presented->property("nameFilters").toStringList(), m_dialog->nameFilters());
        QObject* filter = presented->property("selectedNameFilter").value<QObject*>();
        QVERIFY(filter != nullptr);
        // The index counts from zero in nameFilters, so "All Files (*)", the second of two
        // entries, is 1.
        QCOMPARE(filter->property("index").toInt(), 1);

        QFile file(m_dir.filePath(QStringLiteral("frame.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QUrl chosen = QUrl::fromLocalFile(file.fileName());
        // The user picks a file and the other filter, and accepts (the presented dialog's own
        // accept() would take the pick from its file list, which no user clicked here).
        presented->setProperty("selectedFile", chosen);
        // Index 0 is "Text Files (*.txt)", which selectedNameFilter() must report below in place
        // of the "All Files (*)" it started with.
        filter->setProperty("index", 0);
        // accepted is a signal, and invoking it by name emits it. That alone does not close the
        // presented dialog, so close() follows, and the count of 1 below shows that closing adds
        // no second answer.
        QVERIFY(QMetaObject::invokeMethod(presented, "accepted"));
        QVERIFY(QMetaObject::invokeMethod(presented, "close"));

        QCOMPARE(accepted.count(), 1);
        QVERIFY(!m_dialog->isVisible());
        // One change when the dialog opened and one when it closed.
        QCOMPARE(visible.count(), 2);
        QCOMPARE(m_dialog->fileUrl(), chosen);
        QCOMPARE(m_dialog->fileUrls(), QList<QUrl>({chosen}));
        QCOMPARE(m_dialog->selectedNameFilter(), QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(m_dialog->folder(), QUrl::fromLocalFile(m_dir.path()));
    }

    // Qt's own save dialog answers a file name typed into its field as a path without scheme; the
    // choice still comes back as a local file URL, which callers turn into a path.
    void typedNewFileComesBackAsALocalFileUrl() {
        m_dialog->setSelectExisting(false);
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        m_dialog->open();
        QObject* presented = Presented("tyxuiFileDialog");
        QVERIFY(presented != nullptr);
        const QString path = m_dir.filePath(QStringLiteral("typed.txt"));
        // QUrl(path), unlike QUrl::fromLocalFile(path), leaves the scheme empty, which reproduces
        // the typed answer.
        presented->setProperty("selectedFile", QUrl(path));
        QVERIFY(QMetaObject::invokeMethod(presented, "accepted"));
        QVERIFY(QMetaObject::invokeMethod(presented, "close"));
        // Restored ahead of the comparisons, because a failing QCOMPARE returns from the function
        // at once and would leave the shared dialog asking for a new file.
        m_dialog->setSelectExisting(true);

        QCOMPARE(accepted.count(), 1);
        QCOMPARE(m_dialog->fileUrl(), QUrl::fromLocalFile(path));
        QCOMPARE(m_dialog->fileUrl().toLocalFile(), path);
        QCOMPARE(m_dialog->folder(), QUrl::fromLocalFile(m_dir.path()));
    }

    // A new file's name as typed: the dialog adds the ending of the filter in effect when the name
    // has none, and leaves any ending the user gave; a filter of any name adds nothing, and a
    // question for an existing file never changes the name.
    void newFileGetsTheEndingOfItsFilter_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // In both lists index 0 names concrete endings and index 1 matches any name; the filter
        // column picks between them.
        const QStringList movies{QStringLiteral("ZDQ Files (*.zdq)"), QStringLiteral("All Files (*.*)")};
        const QStringList texts{QStringLiteral("Text Files (*.txt *.text)"), QStringLiteral("All Files (*)")};
        QTest::newRow("no ending") << false << movies << 0 << "rec1"
                                   << "rec1.zdq";
        // The dot already typed is used, so the result is "rec1.zdq" and not "rec1..zdq".
        QTest::newRow("a trailing dot") << false << movies << 0 << "rec1."
                                        << "rec1.zdq";
        QTest::newRow("the filter's ending") << false << movies << 0 << "rec1.zdq"
                                             << "rec1.zdq";
        QTest::newRow("an ending of its own") << false << movies << 0 << "rec1.qfmov"
                                              << "rec1.qfmov";
        // The dot in "run.2" belongs to the folder. Only the part after the last slash decides
        // whether the name has an ending, so "notes" still gets ".txt".
        QTest::newRow("a dotted folder") << false << texts << 0 << "run.2/notes"
                                         << "run.2/notes.txt";
        // The filter lists *.txt and *.text, and the first one supplies the ending.
        QTest::newRow("first pattern") << false << texts << 0 << "notes"
                                       << "notes.txt";
        // Taking the pattern literally would give "rec1.*", so the wildcard ending has to count as
        // none.
        QTest::newRow("any name (*.*)") << false << movies << 1 << "rec1"
                                        << "rec1";
        QTest::newRow("any name (*)") << false << texts << 1 << "notes"
                                      << "notes";
        QTest::newRow("existing file") << true << movies << 0 << "rec1"
                                       << "rec1";
    }
    void newFileGetsTheEndingOfItsFilter() {
        QFETCH(bool, existing);
        QFETCH(QStringList, filters);
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QStringList kept = m_dialog->nameFilters();
        const QString keptFilter = m_dialog->selectedNameFilter();
        // An existing file is really created for this row. The QFile closes itself at the end of
        // the block.
        if (existing) {
            QFile file(m_dir.filePath(typed));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Filters and mode are set before open(), which configures the presented dialog from them.
        m_dialog->setNameFilters(filters);
        m_dialog->setSelectExisting(existing);
        m_dialog->open();
        QObject* presented = Presented("tyxuiFileDialog");
        QVERIFY(presented != nullptr);
        presented->setProperty("selectedFile", QUrl::fromLocalFile(m_dir.filePath(typed)));
        // The filter in effect is the one chosen in the presented dialog at acceptance, so it is
        // set there and not on m_dialog.
        presented->property("selectedNameFilter").value<QObject*>()->setProperty("index", filter);
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        QVERIFY(QMetaObject::invokeMethod(presented, "accepted"));
        QVERIFY(QMetaObject::invokeMethod(presented, "close"));
        m_dialog->setSelectExisting(true);
        // The filter list goes back first, then the selected entry that belongs to it. fileUrl()
        // is read only afterwards, so the answer has to survive these changes.
        m_dialog->setNameFilters(kept);
        m_dialog->setSelectedNameFilter(keptFilter);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(m_dialog->fileUrl().toLocalFile(), m_dir.filePath(expected));
    }

    // The program's test answer goes the same way as a typed name.
    void testAnswerForANewFileGetsTheEnding() {
        m_dialog->setSelectExisting(false);
        // No dialog is presented in which a filter could be picked, so the one set here decides
        // the ending: "rec1" becomes "rec1.txt".
        m_dialog->setSelectedNameFilter(QStringLiteral("Text Files (*.txt)"));
        qputenv("TYXUI_TEST_FILE_DIALOG", m_dir.filePath(QStringLiteral("rec1")).toUtf8());
        m_dialog->open();
        // Cleared as soon as open() returns, or later tests would get this answer where they
        // expect a presented dialog.
        qunsetenv("TYXUI_TEST_FILE_DIALOG");
        m_dialog->setSelectExisting(true);
        m_dialog->setSelectedNameFilter(QStringLiteral("All Files (*)"));
        QCOMPARE(m_dialog->fileUrl().toLocalFile(), m_dir.filePath(QStringLiteral("rec1.txt")));
    }

    // The confirm button of the shown dialog reads "Save" for a new file and "Open" otherwise.
    void confirmButtonNamesTheAction_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("label");
        QTest::newRow("new file") << false << "Save";
        QTest::newRow("existing file") << true << "Open";
    }
    void confirmButtonNamesTheAction() {
        QFETCH(bool, existing);
        QFETCH(QString, label);
        m_dialog->setSelectExisting(existing);
        m_dialog->open();
        auto* window = qobject_cast<QQuickWindow*>(m_window.get());
        QVERIFY(window != nullptr);
        // The texts of the visible buttons that the window shows, the dialog's among them.
        const auto buttonTexts = [window] {
            QStringList texts;
            // Walks the item tree with a list used as a stack. An invisible item is dropped
            // together with its children, so buttons of hidden parts are not collected.
            QList<QQuickItem*> pending{window->contentItem()};
            while (!pending.isEmpty()) {
                QQuickItem* item = pending.takeLast();
                if (!item->isVisible())
                    continue;
                // The button type is matched by class name, which covers derived buttons without
                // needing Qt's private header.
                if (item->inherits("QQuickAbstractButton"))
                    texts << item->property("text").toString();
                pending << item->childItems();
            }
            return texts;
        };
        // The dialog's items may need the event loop to appear, so the check is retried until it
        // passes or times out, collecting the texts afresh each time.
        QTRY_VERIFY2(buttonTexts().contains(label), qPrintable(buttonTexts().join(QLatin1Char(','))));
        // The opposite label must be absent too: for a new file "Save" is shown and "Open" is not.
        QVERIFY(!buttonTexts().contains(existing ? QStringLiteral("Save") : QStringLiteral("Open")));
        m_dialog->close();
        m_dialog->setSelectExisting(true);
    }

    void testAnswerIsAcceptedWithoutADialog() {
        const QString path = m_dir.filePath(QStringLiteral("answer.txt"));
        qputenv("TYXUI_TEST_FILE_DIALOG", path.toUtf8());
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        m_dialog->open();
        qunsetenv("TYXUI_TEST_FILE_DIALOG");
        // No event loop runs between open() and this check, so the answer has to arrive inside
        // open() itself. The file is never created, so the path need not exist.
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->fileUrl(), QUrl::fromLocalFile(path));
        QCOMPARE(m_dialog->folder(), QUrl::fromLocalFile(m_dir.path()));
    }

    void rejectionKeepsTheLastAnswer() {
        const QUrl before = m_dialog->fileUrl();
        QSignalSpy rejected(m_dialog, &WidgetFileDialog::rejected);
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        m_dialog->open();
        // Here the dialog's own reject() is invoked, which both answers and closes, so no separate
        // close() is needed.
        QVERIFY(QMetaObject::invokeMethod(Presented("tyxuiFileDialog"), "reject"));
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->fileUrl(), before);
    }

    void modesFollowTheSelectionFlags_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("mode");
        QTest::newRow("one file") << true << false << false << int(WidgetFileDialog::OpenFile);
        QTest::newRow("several files") << true << true << false << int(WidgetFileDialog::OpenFiles);
        QTest::newRow("new file") << false << false << false << int(WidgetFileDialog::SaveFile);
        QTest::newRow("folder") << true << false << true << int(WidgetFileDialog::OpenFolder);
        // The folder flag outranks the other two, even when they ask for a new file and for
        // several.
        QTest::newRow("folder wins") << false << true << true << int(WidgetFileDialog::OpenFolder);
    }
    void modesFollowTheSelectionFlags() {
        QFETCH(bool, existing);
        QFETCH(bool, multiple);
        QFETCH(bool, folder);
        QFETCH(int, mode);
        // A local dialog keeps the flag combinations away from the shared one. It is never opened,
        // so it needs no engine.
        WidgetFileDialog dialog;
        dialog.setSelectExisting(existing);
        dialog.setSelectMultiple(multiple);
        dialog.setSelectFolder(folder);
        QCOMPARE(int(dialog.mode()), mode);
    }

    void newFileProposesTheDefaultName() {
        m_dialog->setSelectExisting(false);
        m_dialog->setDefaultName(QStringLiteral("notes.txt"));
        m_dialog->open();
        QObject* presented = Presented("tyxuiFileDialog");
        QCOMPARE(presented->property("fileMode").toInt(), 2); // FileDialog.SaveFile
        // The bare default name is resolved against the current folder, giving a full file URL.
        QCOMPARE(presented->property("selectedFile").toUrl(),
                 QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("notes.txt"))));
        m_dialog->close();
        QVERIFY(!m_dialog->isVisible());
        m_dialog->setSelectExisting(true);
    }

    void folderChoiceComesBack() {
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        m_dialog->setSelectFolder(true);
        m_dialog->open();
        // Folder selection presents a different object under its own name, so looking for
        // "tyxuiFileDialog" would not fit here.
        QObject* presented = Presented("tyxuiFolderDialog");
        QVERIFY(presented != nullptr);
        const QUrl chosen = QUrl::fromLocalFile(m_dir.path());
        presented->setProperty("selectedFolder", chosen);
        QVERIFY(QMetaObject::invokeMethod(presented, "accept"));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(m_dialog->fileUrl(), chosen);
        m_dialog->setSelectFolder(false);
    }

    void withoutEngineOpenRejects() {
        WidgetFileDialog dialog;
        QSignalSpy rejected(&dialog, &WidgetFileDialog::rejected);
        // Must come before open(). The text has to match exactly, and the test fails if the
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, "WidgetFileDialog: no QML engine, the dialog cannot be shown");
        dialog.open();
        // The caller still gets an answer, so code waiting for accepted() or rejected() is not
        // left hanging.
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!dialog.isVisible());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT
// and the test slots to work.
QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
