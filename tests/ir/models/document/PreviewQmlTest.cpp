// The image providers as QML reaches them after tyxirInitPlugin: an asynchronous Image loads a
// file preview on one of Qt's image-loading threads, and a palette image at its source size.
#include "PicturesApp.h"

#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"
#include "tyxir/InitPlugin.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An Image item of the given source, loaded to its end (ready or failed) within ten seconds.
std::unique_ptr<QObject> LoadImage(QQmlEngine& engine, const QString& source, bool asynchronous) {
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nImage { asynchronous: %1; cache: false }")
                          .arg(asynchronous ? "true" : "false")
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> image(component.create());
    if (!image)
        return image;
    image->setProperty("source", QUrl(source));
    QDeadlineTimer deadline(10000);
    // Image.Loading is 2.
    while (image->property("status").toInt() == 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return image;
}

TEST(PreviewQml, AnAsynchronousImageLoadsThePreviewOnAnImageThread) {
    PicturesApplication();
    tyx::test::CTempDir dir("tyx_preview_qml");
    ASSERT_TRUE(dir.valid());
    tyx::test::SMovieSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 2;
    std::vector<tyx::test::SMovieFrame> frames(spec.frames);
    for (unsigned f = 0; f < spec.frames; ++f)
        frames[f].bytes = tyx::test::FrameBytes(spec, f);
    const std::string path =
        tyx::test::WriteMovie(dir.file("movie.zdq"), tyx::test::MakeHeader(spec), frames);
    ASSERT_FALSE(path.empty());

    PaletteListModel catalogue;
    QQmlEngine engine;
    tyxirInitPlugin(&engine);
    ASSERT_NE(engine.imageProvider("preview"), nullptr);
    ASSERT_NE(engine.imageProvider("palettes"), nullptr);

    struct Case {
        QString source;
        bool asynchronous;
        QSize size;
    };
    const QString url = QUrl::fromLocalFile(QString::fromStdString(path)).toString();
    const Case cases[] = {
        {"image://preview/" + url, true, QSize(64, 48)},
        {"image://preview/" + url, false, QSize(64, 48)},
        {"image://palettes/Iron", true, QSize(1, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const std::unique_ptr<QObject> image = LoadImage(engine, c.source, c.asynchronous);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->property("status").toInt(), 1); // Image.Ready
        EXPECT_EQ(image->property("sourceSize").toSize(), c.size);
    }
    // A file without a preview fails to load.
    const std::unique_ptr<QObject> missing = LoadImage(engine, "image://preview/" + url + ".missing", true);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->property("status").toInt(), 3); // Image.Error
}

} // namespace
