// Qt Quick Test host of the calibration editor's views: the library's and the QML support
// library's registrations (the graph view the forms draw in among them), the editor's resource
// URL, and two spectral response files written for the test.
#include "tyxir/InitPlugin.h"
#include "tyxir/usercal/UserCalViews.h"
#include "tyxui/tyxui.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QtQuickTest>

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        tyxirInitPlugin(nullptr);
        tyxuiInitPlugin();
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("editorUrl"),
                                                  QString::fromLatin1(kUserCalConfigItemUrl));
        QVariantList responses;
        const char* const kResponses[] = {"# first\n8.0 0.5\n10.0 0.9\n12.0 0.4\n",
                                          "# second\n7.5 0.2\n9.5 0.8\n11.5 0.6\n"};
        for (const char* text : kResponses) {
            const QString path = m_dir.filePath(QStringLiteral("response%1.txt").arg(responses.size()));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
            responses.push_back(QUrl::fromLocalFile(path).toString());
        }
        engine->rootContext()->setContextProperty(QStringLiteral("responseUrls"), responses);
    }

private:
    QTemporaryDir m_dir;
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_usercal_views_qml, CSetup)
#include "tst_usercal_views_qml.moc"
