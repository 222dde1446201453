// The review host of the libraries' views: shows one scene (a QML file of scenes/ that builds a
// view over real models) in a real window of the given size, waits until the scene reports
// `ready` (after calling its `start()`, when it has one, once the window is shown) and a frame of that state
// has been shown, runs the view checks (ViewChecks.h), prints each problem and then "checks done: N
// problems", and only then titles the window "view <scene> <width>x<height>", so that a driver that finds the
// window by its title sees the settled view. It runs until the window is closed.
//     view_host <scenes folder> <scene>[:<argument>] <width>x<height>
// The scene gets the context properties `sceneArgument` (the text after ":") and
// `scratchFolder` (a folder of its own for files the view writes, as a plain path), and `host`,
// whose `find(root, type)` answers the first object below root of a QML type of that name (the
// dialogs a form declares, for opening them).
#include "ViewChecks.h"

#include "tyx/test/ShownFrames.h"
#include "tyxir/InitPlugin.h"
#include "tyxui/tyxui.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

class CSceneHost : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE QObject* find(QObject* root, const QString& type) const {
        if (root == nullptr)
            return nullptr;
        const QString prefix = type + QStringLiteral("_QML");
        for (QObject* child : root->findChildren<QObject*>()) {
            const QString name = QString::fromLatin1(child->metaObject()->className());
            if (name == type || name.startsWith(prefix))
                return child;
        }
        return nullptr;
    }
};

constexpr int kReadyTimeoutMs = 30000;

int Fail(const char* what) {
    std::fprintf(stderr, "view_host: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4)
        return Fail("usage: view_host <scenes folder> <scene>[:<argument>] <width>x<height>");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString scene = QString::fromLocal8Bit(argv[2]);
    const QStringList size = QString::fromLatin1(argv[3]).split(QLatin1Char('x'));
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    if (width <= 0 || height <= 0)
        return Fail("the size is not <width>x<height>");
    const QString file = scene.section(QLatin1Char(':'), 0, 0);
    const QString argument = scene.section(QLatin1Char(':'), 1);

    tyxirInitPlugin(nullptr);
    tyxuiInitPlugin();
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return Fail("no scratch folder");

    CSceneHost host;
    QQuickView view;
    view.rootContext()->setContextProperty(QStringLiteral("host"), &host);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor(0x20, 0x20, 0x24));
    view.rootContext()->setContextProperty(QStringLiteral("sceneArgument"), argument);
    view.rootContext()->setContextProperty(QStringLiteral("scratchFolder"), scratch.path());
    view.setMinimumSize(QSize(width, height));
    view.setMaximumSize(QSize(width, height));
    view.resize(width, height);
    view.setTitle(QStringLiteral("view host"));
    view.setSource(QUrl::fromLocalFile(QDir(folder).filePath(file + QStringLiteral(".qml"))));
    if (view.status() != QQuickView::Ready || view.rootObject() == nullptr) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return Fail("the scene did not load");
    }
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return Fail("the window was not shown");
    QObject* root = view.rootObject();
    // Popups and dialogs open only in a shown window: a scene that has them opens them in start().
    if (root->metaObject()->indexOfMethod("start()") >= 0)
        QMetaObject::invokeMethod(root, "start");
    if (!QTest::qWaitFor([root] { return root->property("ready").toBool(); }, kReadyTimeoutMs))
        return Fail("the scene did not become ready");
    tyx::test::CShownFrames frames(view);
    if (!frames.WaitForFrame())
        return Fail("no frame of the ready scene was shown");

    const QImage shot = view.grabWindow();
    // The picture the checks judged, for looking into a problem they report.
    if (const QByteArray keep = qgetenv("TYX_VIEW_HOST_SHOT"); !keep.isEmpty())
        shot.save(QString::fromLocal8Bit(keep));
    const QList<tyx::test::SViewProblem> problems = tyx::test::CheckView(view, shot);
    for (const tyx::test::SViewProblem& problem : problems)
        std::printf("problem %s: %s: %s\n", qPrintable(problem.check), qPrintable(problem.item),
                    qPrintable(problem.detail));
    std::printf("checks done: %d problems\n", int(problems.size()));
    std::fflush(stdout);
    view.setTitle(QStringLiteral("view %1 %2x%3").arg(scene).arg(width).arg(height));
    return app.exec();
}

#include "view_host.moc"
