// The hand-off of rendered frames through the worker's pool of three bitmaps: the wait for a
// free bitmap while the GUI takes no events, empty sizes, size changes, the size announcement,
// the pool outliving the worker, and the abort that lets a closing document stop the thread.
#include "WorkerFixture.h"

#include <QImage>
#include <QObject>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Probe = DocumentModelWorkerProbe;

class WorkerImagePool : public WorkerTest {
protected:
    void SetFrameSize(std::uint16_t width, std::uint16_t height) {
        worker->run([w = worker, width, height] { Probe::SetFrameSize(*w, width, height); })
            .waitForFinished();
    }
    QFuture<bool> Render() {
        return worker->run([w = worker] { return Probe::Render(*w); });
    }
    // Renders and hands the caller a copy of the worker's image, sharing its pooled pixels.
    QImage RenderAndTake() {
        QFuture<QImage> image = worker->run([w = worker] {
            Probe::Render(*w);
            return Probe::renderedImage(*w);
        });
        return image.result();
    }
    std::size_t FreeBitmaps() {
        return worker->run([w = worker] { return Probe::pool(*w)->freeCount(); }).result();
    }
};

// The document on the GUI thread, which keeps the last image it received.
class Document : public QObject {
public:
    explicit Document(DocumentModelWorker* worker) {
        connect(worker, &DocumentModelWorker::renderedImage, this, [this](QImage image) {
            shown = image;
            ++received;
        });
        connect(worker, &DocumentModelWorker::imageSizeChanged, this, [this](int width, int height) {
            announced.push_back({width, height});
        });
    }
    QImage shown;
    int received = 0;
    std::vector<std::pair<int, int>> announced;
};

TEST_F(WorkerImagePool, TheFourthRenderWaitsUntilTheGuiDropsAnImage) {
    Document document(worker);
    SetFrameSize(64, 48);
    QFuture<bool> renders[3] = {Render(), Render(), Render()};
    for (auto& render : renders)
        EXPECT_TRUE(render.result());
    // Two images wait in the GUI's queue, the worker holds the third: nothing is free.
    QFuture<bool> fourth = Render();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fourth.isFinished());
    ASSERT_TRUE(ProcessEventsUntil([&] { return fourth.isFinished(); }));
    EXPECT_TRUE(fourth.result());
    // It resumed once the second image replaced the first in the document.
    EXPECT_GE(document.received, 2);
    ProcessEventsUntil([&] { return document.received == 4; });
    EXPECT_EQ(document.received, 4);
    EXPECT_EQ(document.shown.size(), QSize(64, 48));
}

TEST_F(WorkerImagePool, AnEmptyRenderedSizeTakesNothing) {
    const std::pair<std::uint16_t, std::uint16_t> sizes[] = {{0, 480}, {640, 0}, {0, 0}};
    for (auto [width, height] : sizes) {
        SetFrameSize(width, height);
        QImage image = RenderAndTake();
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(FreeBitmaps(), 3u);
    }
}

TEST_F(WorkerImagePool, ASizeChangeLeavesTheShownImageValid) {
    SetFrameSize(64, 48);
    QImage shown = RenderAndTake();
    ASSERT_EQ(shown.size(), QSize(64, 48));
    ASSERT_EQ(shown.format(), QImage::Format_RGB888);
    // The pixels are the pooled bitmap's own: write through a const view, as the renderer does.
    auto* pixels = const_cast<uchar*>(shown.constBits());
    std::memset(pixels, 0x7E, std::size_t(shown.bytesPerLine()) * shown.height());

    SetFrameSize(32, 16);
    QImage resized = RenderAndTake();
    EXPECT_EQ(resized.size(), QSize(32, 16));
    EXPECT_NE(resized.constBits(), shown.constBits());
    QImage again = RenderAndTake();
    EXPECT_EQ(again.size(), QSize(32, 16));

    EXPECT_EQ(shown.size(), QSize(64, 48));
    EXPECT_EQ(shown.constBits(), pixels);
    EXPECT_EQ(shown.pixel(63, 47), qRgb(0x7E, 0x7E, 0x7E));
}

TEST_F(WorkerImagePool, TheFirstFrameAnnouncesItsSizeAndLaterOnlyChanges) {
    Document document(worker);
    // The GUI takes its images in as they come, so no render waits for a bitmap.
    auto render = [this] {
        QFuture<bool> done = Render();
        ASSERT_TRUE(ProcessEventsUntil([&] { return done.isFinished(); }));
    };
    SetFrameSize(64, 48);
    render();
    render();
    SetFrameSize(32, 16);
    render();
    render();
    ProcessEventsUntil([&] { return document.received == 4; });
    const std::vector<std::pair<int, int>> expected = {{64, 48}, {32, 16}};
    EXPECT_EQ(document.announced, expected);
}

TEST_F(WorkerImagePool, AnImageOutlivingTheWorkerKeepsItsPixels) {
    // The sanitizer tree sees a bitmap freed too early, or one never freed.
    SetFrameSize(64, 48);
    QImage first = RenderAndTake();
    QImage second = RenderAndTake();
    auto* pixels = const_cast<uchar*>(second.constBits());
    std::memset(pixels, 0x21, std::size_t(second.bytesPerLine()) * second.height());
    ASSERT_TRUE(StopWorker());
    first = QImage();
    EXPECT_EQ(second.pixel(10, 10), qRgb(0x21, 0x21, 0x21));
    second = QImage();
}

TEST_F(WorkerImagePool, AbortLetsTheThreadStopWhileTheGuiHoldsEveryBitmap) {
    SetFrameSize(64, 48);
    QImage held[3] = {RenderAndTake(), RenderAndTake(), RenderAndTake()};
    // The GUI still holds the first two, the worker the third: this render waits in Get.
    QFuture<bool> waiting = Render();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waiting.isFinished());
    worker->AbortRendering();
    waiting.waitForFinished();
    EXPECT_FALSE(waiting.result());
    EXPECT_TRUE(StopWorker());
    for (QImage& image : held)
        image = QImage();
}

} // namespace
