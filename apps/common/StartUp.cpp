// The shared start-up of the desktop programs.
#include "StartUp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSize>
#include <QString>
#include <QUrl>

namespace tyx::apps {

const char kOrganizationName[] = "VURK Systems";
const char kOrganizationDomain[] = "vurk-systems.invalid";

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

std::unique_ptr<QGuiApplication> MakeApplication(EApplicationKind kind, int& argc, char** argv) {
    if (kind == EApplicationKind::Widgets)
        return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(QStringLiteral(":/icon/VURK_%1x%1.png").arg(size), QSize(size, size), QIcon::Normal,
                     QIcon::Off);
    return icon;
}

int RunProgram(int argc, char** argv, const SProgram& program) {
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganizationDomain));
    QCoreApplication::setApplicationName(QString::fromUtf8(program.applicationName));
    // The application object takes argc by reference and must outlive everything below.
    std::unique_ptr<QGuiApplication> application = MakeApplication(program.kind, argc, argv);
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(":/"));
    QQuickStyle::setFallbackStyle(QStringLiteral("Basic"));
    QQuickStyle::setStyle(QStringLiteral("vurkstyle"));
    auto icon = std::make_unique<QIcon>(ApplicationIcon());
    QGuiApplication::setWindowIcon(*icon);
    std::unique_ptr<QObject> prepared;
    if (program.prepare)
        prepared = program.prepare(*engine);
    engine->load(QUrl(QString::fromUtf8(program.mainQml)));
    int status = -1;
    if (!engine->rootObjects().isEmpty())
        status = QGuiApplication::exec();
    // Reverse order of creation.
    prepared.reset();
    icon.reset();
    engine.reset();
    application.reset();
    return status;
}

} // namespace tyx::apps
