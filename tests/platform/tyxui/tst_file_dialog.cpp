// WidgetFileDialog as a host's QML uses it: open() presents a QtQuick.Dialogs dialog configured
// from the description, and the user's answer comes back as fileUrl, folder, the selected filter
// and accepted() or rejected().
#include "tyxui/tyxui.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestFileDialog : public QObject {
    Q_OBJECT

    QQmlEngine* m_engine = nullptr;
    std::unique_ptr<QObject> m_window;
    WidgetFileDialog* m_dialog = nullptr;
    QTemporaryDir m_dir;

    // The presented QtQuick.Dialogs object, once open() has made it.
    QObject* Presented(const char* objectName) const {
        return m_dialog->findChild<QObject*>(QString::fromLatin1(objectName));
    }

private slots:
    void initTestCase() {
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
        m_window.reset(component.create());
        QVERIFY2(m_window != nullptr, qPrintable(component.errorString()));
        m_dialog = qvariant_cast<WidgetFileDialog*>(m_window->property("dialog"));
        QVERIFY(m_dialog != nullptr);
        m_dialog->setFolder(QUrl::fromLocalFile(m_dir.path()));
    }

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
        QCOMPARE(filter->property("index").toInt(), 1);

        QFile file(m_dir.filePath(QStringLiteral("frame.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QUrl chosen = QUrl::fromLocalFile(file.fileName());
        // The user picks a file and the other filter, and accepts (the presented dialog's own
        // accept() would take the pick from its file list, which no user clicked here).
        presented->setProperty("selectedFile", chosen);
        filter->setProperty("index", 0);
        QVERIFY(QMetaObject::invokeMethod(presented, "accepted"));
        QVERIFY(QMetaObject::invokeMethod(presented, "close"));

        QCOMPARE(accepted.count(), 1);
        QVERIFY(!m_dialog->isVisible());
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
        presented->setProperty("selectedFile", QUrl(path));
        QVERIFY(QMetaObject::invokeMethod(presented, "accepted"));
        QVERIFY(QMetaObject::invokeMethod(presented, "close"));
        m_dialog->setSelectExisting(true);

        QCOMPARE(accepted.count(), 1);
        QCOMPARE(m_dialog->fileUrl(), QUrl::fromLocalFile(path));
        QCOMPARE(m_dialog->fileUrl().toLocalFile(), path);
        QCOMPARE(m_dialog->folder(), QUrl::fromLocalFile(m_dir.path()));
    }

    void testAnswerIsAcceptedWithoutADialog() {
        const QString path = m_dir.filePath(QStringLiteral("answer.txt"));
        qputenv("TYXUI_TEST_FILE_DIALOG", path.toUtf8());
        QSignalSpy accepted(m_dialog, &WidgetFileDialog::accepted);
        m_dialog->open();
        qunsetenv("TYXUI_TEST_FILE_DIALOG");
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
        QTest::newRow("folder wins") << false << true << true << int(WidgetFileDialog::OpenFolder);
    }
    void modesFollowTheSelectionFlags() {
        QFETCH(bool, existing);
        QFETCH(bool, multiple);
        QFETCH(bool, folder);
        QFETCH(int, mode);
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
        QTest::ignoreMessage(QtWarningMsg, "WidgetFileDialog: no QML engine, the dialog cannot be shown");
        dialog.open();
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
