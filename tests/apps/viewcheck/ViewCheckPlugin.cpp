// A test-only hook that a program under test loads as a Qt generic plug-in
// (QT_QPA_GENERIC_PLUGINS=tyxviewcheck, QT_PLUGIN_PATH at this plug-in's folder's parent): it runs
// the reviewed views' checks (ViewChecks.h) over the program's own item tree whenever the driver
// asks. The driver writes the file "request" into the folder named by TYX_VIEW_CHECK_DIR; the hook
// takes it away, grabs every shown Qt Quick window, checks it against its picture and writes
// "answer.txt" there (whole: written beside and renamed), one line a problem:
//     <window title>\t<check>\t<item>\t<detail>
// and a last line "done <windows checked>". The picture of each window is kept as
// "window-<n>.png" beside it, for looking into a problem.
#include "../../views/ViewChecks.h"

#include <QDir>
#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>

namespace {

constexpr int kPollMs = 50;

class CViewCheckHook : public QObject {
public:
    explicit CViewCheckHook(const QString& folder) : m_folder(folder) {
        connect(&m_timer, &QTimer::timeout, this, &CViewCheckHook::Poll);
        m_timer.start(kPollMs);
    }

private:
    void Poll() {
        if (!QFile::remove(m_dir.filePath(QStringLiteral("request"))))
            return;
        QSaveFile answer(m_dir.filePath(QStringLiteral("answer.txt")));
        if (!answer.open(QIODevice::WriteOnly))
            return;
        int checked = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            auto* quick = qobject_cast<QQuickWindow*>(window);
            if (quick == nullptr || !quick->isVisible())
                continue;
            const QImage shot = quick->grabWindow();
            shot.save(m_dir.filePath(QStringLiteral("window-%1.png").arg(checked)));
            ++checked;
            for (const tyx::test::SViewProblem& problem : tyx::test::CheckView(*quick, shot))
                answer.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                                 .arg(quick->title(), problem.check, problem.item, problem.detail)
                                 .toUtf8());
        }
        answer.write(QStringLiteral("done %1\n").arg(checked).toUtf8());
        answer.commit();
    }

    QString m_folder;
    QDir m_dir{m_folder};
    QTimer m_timer;
};

} // namespace

class CViewCheckPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "viewcheck.json")

public:
    QObject* create(const QString& key, const QString&) override {
        const QString folder = qEnvironmentVariable("TYX_VIEW_CHECK_DIR");
        if (key.compare(QLatin1String("tyxviewcheck"), Qt::CaseInsensitive) != 0 || folder.isEmpty())
            return nullptr;
        return new CViewCheckHook(folder);
    }
};

#include "ViewCheckPlugin.moc"
