// The file preview and the "preview" image provider over fixture movies: the picture a document
// shows first, the three kinds of path, packages, the palette a saved workspace names, colour
// sources, superframes cut by the recording, failures and the provider's sizes.
#include "DocumentTestApp.h"

#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/export/QMTFileSystem.h"
#include "tyxir/root/PreviewImageProvider.h"
#include "tyxir/root/PyrroxModel.h"

#include <QImage>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

QImage Preview(const std::string& url) {
    return PyrroxModel::generateFilePreview(QString::fromStdString(url));
}

class FilePreview : public WorkerTest {
protected:
    void SetUp() override {
        DocumentTestApplication();
        WorkerTest::SetUp();
        ASSERT_TRUE(dir.valid());
    }

    // A fixture movie with the given geometry and frame count, each frame carrying its entry of
    // presets (the movie's own preset cycle when none are given), and the workspace text when
    // there is one; its path.
    std::string Movie(const std::string& name, const tyx::test::SMovieSpec& spec,
                      std::optional<std::string> workspace = std::nullopt,
                      const std::vector<unsigned char>& presets = {}, unsigned firstFrame = 0) {
        auto header = tyx::test::MakeHeader(spec);
        if (workspace)
            header.GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1, true)->text =
                tyx::CString(*workspace);
        std::vector<tyx::test::SMovieFrame> frames(spec.frames);
        for (unsigned f = 0; f < spec.frames; ++f) {
            frames[f].bytes = tyx::test::FrameBytes(spec, f + firstFrame);
            frames[f].preset = presets.empty() ? tyx::test::PresetOf(spec, f) : presets[f + firstFrame];
        }
        return tyx::test::WriteMovie(dir.file(name), header, frames);
    }

    static tyx::test::SMovieSpec OneFrame(unsigned width = 64, unsigned height = 48) {
        tyx::test::SMovieSpec spec;
        spec.width = width;
        spec.height = height;
        spec.frames = 1;
        return spec;
    }

    // The first picture a fresh document worker renders of a one-frame file, with palette
    // installed first when given.
    QImage FirstRender(const std::string& path, QSharedPointer<tyx::reduce::CPalette> palette = {}) {
        EXPECT_TRUE(StopWorker());
        WorkerTest::SetUp();
        QImage rendered;
        QObject::connect(
            worker, &DocumentModelWorker::renderedImage, worker,
            [&rendered](QImage image) { rendered = image.copy(); }, Qt::DirectConnection);
        worker->SetPalette(palette);
        Sync();
        worker->Open(QString::fromStdString(path));
        Sync();
        return rendered;
    }

    tyx::test::CTempDir dir{"tyx_preview"};
};

TEST_F(FilePreview, EqualsTheFirstPictureOfADocumentOnTheSameFile) {
    PaletteListModel catalogue;
    ASSERT_NE(catalogue.indexOf("Iron"), -1);
    tyx::test::SMovieSpec rgb = OneFrame();
    rgb.type = tyx::RGB48;
    rgb.calibration = false;
    const std::string plain = Movie("plain.zdq", OneFrame());
    struct Case {
        const char* name;
        std::string path;
        const char* documentPalette; // installed in the document, null for its default
    };
    const Case cases[] = {
        {"counts with a calibration", plain, nullptr},
        {"RGB48 in RGB mode", Movie("rgb48.zdq", rgb), nullptr},
        {"a known workspace palette",
         Movie("iron.zdq", OneFrame(),
               R"(<workspaceFileSettings><palette name="Iron"/></workspaceFileSettings>)"),
         "Iron"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        const QImage reference =
            FirstRender(c.path, c.documentPalette ? catalogue.paletteByName(c.documentPalette) : nullptr);
        ASSERT_FALSE(reference.isNull());
        const QImage preview = Preview(c.path);
        EXPECT_EQ(preview.format(), QImage::Format_RGB888);
        EXPECT_EQ(preview, reference);
    }
    // The palette makes a difference, so the last case shows that it was used.
    EXPECT_NE(Preview(plain), Preview(dir.file("iron.zdq")));
}

TEST_F(FilePreview, AWorkspacePaletteTheCatalogueDoesNotKnowGivesTheDefault) {
    PaletteListModel catalogue;
    const std::string plain = Movie("plain.zdq", OneFrame());
    const QImage standard = Preview(plain);
    ASSERT_FALSE(standard.isNull());
    const std::string workspaces[] = {
        R"(<workspaceFileSettings><palette name="No such palette"/></workspaceFileSettings>)",
        R"(<workspaceFileSettings><palette name=""/></workspaceFileSettings>)",
        R"(<workspaceFileSettings><palette/></workspaceFileSettings>)",
        R"(<workspaceFileSettings><scale/></workspaceFileSettings>)",
        R"(<otherSettings><palette name="Iron"/></otherSettings>)",
        R"(<workspaceFileSettings><palette name="Iron")",
    };
    int n = 0;
    for (const std::string& text : workspaces) {
        SCOPED_TRACE(text);
        const std::string path = Movie("ws" + std::to_string(n++) + ".zdq", OneFrame(), text);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(Preview(path), standard);
    }
}

TEST_F(FilePreview, UrlsPathsAndPackagesOpenTheFileTheyName) {
    const std::string plain = Movie("plain.zdq", OneFrame());
    const QImage standard = Preview(plain);
    ASSERT_FALSE(standard.isNull());

    std::filesystem::create_directories(dir.file("with blank"));
    const std::string blank = dir.file("with blank/movie.zdq");
    std::filesystem::copy_file(plain, blank);
    const std::string encoded =
        QUrl::fromLocalFile(QString::fromStdString(blank)).toString(QUrl::FullyEncoded).toStdString();
    ASSERT_NE(encoded.find("%20"), std::string::npos);

    // An upper-case scheme is no URL: the text is a relative path, which exists only as such.
    const std::string upper = "FILE:movie.zdq";
    std::filesystem::copy_file(plain, dir.file(upper));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const QImage upperPreview = Preview(upper);
    ASSERT_EQ(chdir(cwd), 0);

    tyx::TArray<tyx::CString> files;
    files.push_back(tyx::CString(plain));
    const std::string package = dir.file("package.qmt");
    ASSERT_TRUE(CQMTFileSystem::Create(tyx::CString(package), files, "plain.zdq", nullptr, 0, {}));

    EXPECT_EQ(Preview(encoded), standard) << encoded;
    EXPECT_EQ(upperPreview, standard);
    EXPECT_EQ(Preview(package), standard);
}

TEST_F(FilePreview, ASuperframeCutByTheRecordingIsSkipped) {
    // Superframes begin at frames 0 (preset 1 alone, cut), 1 and 3.
    const std::vector<unsigned char> presets = {1, 0, 1, 0, 1};
    tyx::test::SMovieSpec spec;
    spec.presets = 2;
    spec.superframing = true;
    spec.frames = 5;
    const std::string cut = Movie("cut.zdq", spec, std::nullopt, presets);
    // The same recording without its cut first frame.
    spec.frames = 4;
    const std::string whole = Movie("whole.zdq", spec, std::nullopt, presets, 1);
    ASSERT_FALSE(cut.empty());
    ASSERT_FALSE(whole.empty());
    const QImage preview = Preview(cut);
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview, Preview(whole));
    // Frame 0 alone would look otherwise.
    spec.superframing = false;
    spec.frames = 5;
    EXPECT_NE(preview, Preview(Movie("plain.zdq", spec, std::nullopt, presets)));
}

TEST_F(FilePreview, FilesWithoutAFrameToShowGiveANullImage) {
    const std::string plain = Movie("plain.zdq", OneFrame());
    const std::string empty = dir.file("empty.zdq");
    std::ofstream(empty).close();
    const std::string foreign = dir.file("foreign.zdq");
    std::ofstream(foreign) << "plain text, no movie";
    const std::string truncated = dir.file("truncated.zdq");
    std::filesystem::copy_file(plain, truncated);
    std::filesystem::resize_file(truncated, 40);
    const std::string fakePackage = dir.file("fake.qmt");
    std::ofstream(fakePackage) << "QMT_ but nothing that a package holds";
    for (const std::string& path : {dir.file("missing.zdq"), empty, foreign, truncated, fakePackage}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Preview(path).isNull());
        EXPECT_TRUE(Preview("file://" + path).isNull());
    }
}

TEST_F(FilePreview, TheProviderScalesOnlyToAWholeRequestedSize) {
    const std::string path = Movie("vga.zdq", OneFrame(640, 480));
    struct Case {
        QSize requested;
        QSize expected;
    };
    const Case cases[] = {
        {QSize(0, 0), QSize(640, 480)},     {QSize(100, 0), QSize(640, 480)},
        {QSize(-1, -1), QSize(640, 480)},   {QSize(100, 100), QSize(100, 100)},
        {QSize(640, 480), QSize(640, 480)},
    };
    PreviewImageProvider provider;
    const QImage full = Preview(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::make_pair(c.requested.width(), c.requested.height())));
        QSize size;
        const QImage image = provider.requestImage(QString::fromStdString(path), &size, c.requested);
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(size, c.expected);
        EXPECT_EQ(image, full.scaled(c.expected, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        EXPECT_FALSE(provider.requestImage(QString::fromStdString(path), nullptr, c.requested).isNull());
    }
    QSize size(5, 5);
    EXPECT_TRUE(provider.requestImage(QString::fromStdString(dir.file("missing.zdq")), &size, QSize(100, 100))
                    .isNull());
    EXPECT_EQ(size, QSize(0, 0));
}

} // namespace
