// The worker's ROI commands over a shown fixture movie, judged by the signals they cause: the
// re-render rules after an edit, the isotherm limits of the current unit, removal, the pushed
// list with its active index, stash and file round trips for every ROI kind, damaged files, and
// commands on a removed ROI, which do nothing at all.
#include "ShownMovieFixture.h"

#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/TempDir.h"

#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using tyx::reduce::CRoiList;
using tyx::reduce::ERoiType;
using tyx::reduce::SRoi;
using tyx::reduce::SRoiPtr;

class WorkerRois : public ShownMovieTest {
protected:
    void SetUp() override {
        ShownMovieTest::SetUp();
        QObject::connect(
            worker, &DocumentModelWorker::statsUpdated, worker,
            [this](QList<StatPair> values) {
                std::lock_guard lock(mutex);
                for (const StatPair& pair : values) {
                    statsFor.push_back(pair.first.get());
                    if (pair.third)
                        masks[pair.first.get()] = pair.third;
                }
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::initRois, worker,
            [this](QList<RoiPair> values, uint32_t active) {
                std::lock_guard lock(mutex);
                pushed.push_back({static_cast<std::uint32_t>(values.size()), active});
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::roiStashed, worker,
            [this](QString text) {
                std::lock_guard lock(mutex);
                stashes.push_back(text);
            },
            Qt::DirectConnection);
        OpenShown();
    }

    // Runs every job posted before and the re-render those jobs posted.
    void Drain() {
        Sync();
        Sync();
    }
    void ClearSignals() {
        Drain();
        log->clear();
        std::lock_guard lock(mutex);
        statsFor.clear();
        masks.clear();
        pushed.clear();
        stashes.clear();
    }
    int Count(const char* name) { return static_cast<int>(log->only({name}).size()); }

    // A new ROI of type with points, in the worker's list once Drain has run.
    SRoiPtr Make(ERoiType type, QList<QPointF> points = {{4, 4}, {20, 16}}) {
        SRoiPtr roi = worker->CreateRoi(type);
        worker->UpdateRoi(roi, std::move(points));
        return roi;
    }
    std::uint32_t ListSize() {
        return worker->run([this] { return worker->rois()->size(); }).result();
    }
    std::string RecordText() {
        return worker
            ->run([this] {
                tyx::reduce::CReduceObjectsReadLock lock(*worker->reduceObjects());
                const auto r = std::as_const(*worker->reduceObjects())
                                   .GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
                return r ? r->text.str() : std::string();
            })
            .result();
    }
    void SetRecordText(const std::string& text) {
        worker
            ->run([this, text] {
                tyx::reduce::CReduceObjectsWriteLock lock(*worker->reduceObjects());
                const auto r =
                    worker->reduceObjects()->GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1, true);
                if (r)
                    r->text = tyx::CString(text);
            })
            .waitForFinished();
    }

    std::mutex mutex;
    std::vector<const void*> statsFor;
    // The last mask copy sent for each ROI.
    std::map<const void*, RoiMaskPtr> masks;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pushed;
    std::vector<QString> stashes;
    tyx::test::CTempDir dir{"tyx-worker-rois"};
};

const ERoiType kAllKinds[] = {
    tyx::reduce::ROI_RECT,     tyx::reduce::ROI_ELLIPSE,    tyx::reduce::ROI_LINE,
    tyx::reduce::ROI_CURSOR,   tyx::reduce::ROI_MULTI_LINE, tyx::reduce::ROI_POLYGON,
    tyx::reduce::ROI_FREEHAND, tyx::reduce::ROI_ISOTHERM,   tyx::reduce::ROI_MEASUREMENT_CURSOR,
    tyx::reduce::ROI_SQUARE,   tyx::reduce::ROI_CIRCLE,     tyx::reduce::ROI_CROSSHAIR,
};

TEST_F(WorkerRois, EditsRenderByTheActiveRoiAndTheIsothermRules) {
    struct SScenario {
        const char* what;
        tyx::ir::ELevelAndSpan mode;
        bool rectActive;
        // Posts the commands; r is a rectangle, i an isotherm.
        std::function<void(const SRoiPtr& r, const SRoiPtr& i)> act;
        int renders;
        int rescales;
    };
    const QList<QPointF> moved = {{2, 2}, {30, 20}};
    const SScenario scenarios[] = {
        {"edit of a non-active rectangle, levels from the active ROI", tyx::ir::LS_FROM_ACTIVE_ROI, false,
         [&](const SRoiPtr& r, const SRoiPtr&) { worker->UpdateRoi(r, moved); }, 0, 0},
        {"edit of the active rectangle, levels from the active ROI", tyx::ir::LS_FROM_ACTIVE_ROI, true,
         [&](const SRoiPtr& r, const SRoiPtr&) { worker->UpdateRoi(r, moved); }, 1, 1},
        {"edit of the active rectangle, levels from the image", tyx::ir::LS_FROM_IMAGE, true,
         [&](const SRoiPtr& r, const SRoiPtr&) { worker->UpdateRoi(r, moved); }, 0, 0},
        {"edit of an isotherm, levels from the image", tyx::ir::LS_FROM_IMAGE, false,
         [&](const SRoiPtr&, const SRoiPtr& i) { worker->UpdateIsotherm(i, true, 0, true, 1, false); }, 1, 0},
        {"active edit then isotherm edit before the re-render runs", tyx::ir::LS_FROM_ACTIVE_ROI, true,
         [&](const SRoiPtr& r, const SRoiPtr& i) {
             HoldWorker();
             worker->UpdateRoi(r, moved);
             worker->UpdateIsotherm(i, true, 0, true, 1, false);
             OpenGate();
         },
         1, 0},
        {"object parameters of the active rectangle", tyx::ir::LS_FROM_ACTIVE_ROI, true,
         [&](const SRoiPtr& r, const SRoiPtr&) { worker->UpdateRoiObjPar(r, true, 0.5, false, 1); }, 1, 1},
        {"removal of an isotherm", tyx::ir::LS_FROM_IMAGE, false,
         [&](const SRoiPtr&, const SRoiPtr& i) { worker->RemoveRoi(i); }, 1, 0},
        {"removal of a rectangle", tyx::ir::LS_FROM_IMAGE, false,
         [&](const SRoiPtr& r, const SRoiPtr&) { worker->RemoveRoi(r); }, 0, 0},
        {"rename and colour render nothing", tyx::ir::LS_FROM_ACTIVE_ROI, true,
         [&](const SRoiPtr& r, const SRoiPtr&) {
             worker->RenameRoi(r, "Spot");
             worker->UpdateRoiInfo(r, QColor(1, 2, 3), -1);
             worker->UpdateRoiOptions(r, false, true);
         },
         0, 0},
    };
    for (const SScenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        worker->run([this] { worker->rois()->clear(); }).waitForFinished();
        const SRoiPtr rect = Make(tyx::reduce::ROI_RECT);
        const SRoiPtr iso = Make(tyx::reduce::ROI_ISOTHERM);
        worker->SetActiveRoi(s.rectActive ? rect
                                          : worker->run([this] { return worker->rois()->at(0); }).result());
        worker->SetLevelAndSpan(s.mode, 0, 1);
        ClearSignals();
        s.act(rect, iso);
        Drain();
        EXPECT_EQ(Count("renderedImage"), s.renders);
        EXPECT_EQ(Count("levelAndSpanUpdated"), s.rescales);
    }
}

TEST_F(WorkerRois, AnEditSendsTheStatisticsOfThatRoiMeasuredOnItsNewMask) {
    const SRoiPtr rect = Make(tyx::reduce::ROI_RECT, {});
    ClearSignals();
    worker->UpdateRoi(rect, {{2, 3}, {12, 8}});
    Drain();
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(statsFor, std::vector<const void*>{rect.get()});
    }
    const auto record = worker->run([this, rect] { return *rect; }).result();
    EXPECT_EQ(record.bitmaskWidth, 64);
    EXPECT_EQ(record.bitmaskHeight, 48);
    EXPECT_EQ(record.stats.numPixels, 10u * 5u);
    ASSERT_EQ(record.pointsCopy.size(), 2u);
    EXPECT_EQ(record.pointsCopy[1].x, 12.0);
}

// Each rebuild of the masks sends, with the statistics, a copy of every rebuilt mask that matches
// the record's mask pixel for pixel; a copy sent before keeps its pixels.
TEST_F(WorkerRois, RebuiltMasksReachTheGuiAsCopiesOfTheNewMasks) {
    const SRoiPtr rect = Make(tyx::reduce::ROI_RECT, {{4, 4}, {20, 16}});
    Drain();
    RoiMaskPtr first;
    {
        std::lock_guard lock(mutex);
        first = masks[rect.get()];
    }
    ASSERT_TRUE(first);
    const std::vector<std::uint8_t> firstBytes = first->bytes;
    pipelinefixture::CTempMovie smaller(pipelinefixture::SMovie{32, 24, 3});
    ASSERT_FALSE(smaller.path().empty());

    struct SCase {
        const char* what;
        std::function<void()> act;
        bool everyRoi;
        std::int32_t width, height;
    };
    const SCase cases[] = {
        {"an edit",
         [&] {
             worker->UpdateRoi(rect, {{2, 3}, {12, 8}});
         },
         false, 64, 48},
        {"the list pushed", [&] { worker->Init(false, false); }, true, 64, 48},
        {"a frame-size change",
         [&] {
             worker->Open(QString::fromStdString(smaller.path()));
             worker->JumpTo(0);
         },
         true, 32, 24},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSignals();
        c.act();
        Drain();
        // The records' masks, read on the worker, one byte per pixel.
        struct SMask {
            const void* roi;
            std::int32_t width, height;
            tyx::TArray<std::uint8_t> bytes;
        };
        const auto records = worker
                                 ->run([this] {
                                     std::vector<SMask> all;
                                     for (const SRoiPtr& roi : *worker->rois()) {
                                         SMask m{roi.get(), roi->bitmaskWidth, roi->bitmaskHeight, {}};
                                         roi->ExportBitmask(m.bytes);
                                         all.push_back(std::move(m));
                                     }
                                     return all;
                                 })
                                 .result();
        std::lock_guard lock(mutex);
        std::size_t checked = 0;
        for (const SMask& record : records) {
            if (!c.everyRoi && record.roi != rect.get())
                continue;
            const auto sent = masks.find(record.roi);
            ASSERT_NE(sent, masks.end());
            const SRoiMaskCopy& copy = *sent->second;
            EXPECT_NE(sent->second, first);
            EXPECT_EQ(copy.width, c.width);
            EXPECT_EQ(copy.height, c.height);
            ASSERT_EQ(record.width, copy.width);
            ASSERT_EQ(record.height, copy.height);
            ASSERT_EQ(record.bytes.size(), std::size_t(copy.width) * std::size_t(copy.height));
            for (std::int32_t y = 0; y < copy.height; ++y)
                for (std::int32_t x = 0; x < copy.width; ++x)
                    ASSERT_EQ(copy.contains(x, y), record.bytes[std::size_t(y) * copy.width + x] != 0)
                        << x << ", " << y;
            ++checked;
        }
        EXPECT_EQ(checked, c.everyRoi ? records.size() : 1u);
        if (!c.everyRoi) {
            // The rectangle's own pixels: its left and top edges in, its right and bottom out.
            EXPECT_TRUE(masks[rect.get()]->contains(2, 3));
            EXPECT_FALSE(masks[rect.get()]->contains(12, 8));
        }
    }
    EXPECT_EQ(first->bytes, firstBytes);
}

TEST_F(WorkerRois, UpdateIsothermSetsTheCurrentUnitAndMarksTheOthersStale) {
    const SRoiPtr iso = Make(tyx::reduce::ROI_ISOTHERM);
    Drain();
    const auto unit = worker
                          ->run([this, iso] {
                              for (std::uint32_t u = 0; u < tyx::reduce::kIsothermUnitCount; ++u) {
                                  iso->isoDirty[u] = false;
                                  iso->isoMin[u] = -100.0 - u;
                                  iso->isoMax[u] = 100.0 + u;
                              }
                              const auto& p = DocumentModelWorkerProbe::pipeline(*worker);
                              return tyx::reduce::DataUnitToIsothermUnit(p.unit(), p.temperatureType());
                          })
                          .result();
    // Both limits in use: an unused one follows the image.
    worker->UpdateIsotherm(iso, true, 3.5, true, 7.25, true);
    Drain();
    const SRoi record = worker->run([iso] { return *iso; }).result();
    for (std::uint32_t u = 0; u < tyx::reduce::kIsothermUnitCount; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(record.isoDirty[u], u != unit);
        EXPECT_EQ(record.isoMin[u], u == unit ? 3.5 : -100.0 - u);
        EXPECT_EQ(record.isoMax[u], u == unit ? 7.25 : 100.0 + u);
    }
    EXPECT_TRUE(record.isoUseMin);
    EXPECT_TRUE(record.isoUseMax);
    EXPECT_TRUE(record.isoInverted);
}

TEST_F(WorkerRois, LoadingPushesTheListWithItsActiveIndexAndDamagedFilesChangeNothing) {
    const SRoiPtr rect = Make(tyx::reduce::ROI_RECT);
    worker->SetActiveRoi(rect);
    Drain();
    const std::string good = dir.file("good.roi");
    worker->SaveRoi(rect, QString::fromStdString(good));
    Drain();
    const std::string damaged = dir.file("damaged.roi");
    std::ofstream(damaged) << "tyx-roi 1\nroi\npoints=AAAA\nend\n";

    struct SCase {
        const char* what;
        std::string path;
        std::uint32_t added;
    };
    const SCase cases[] = {
        {"missing file", dir.file("none.roi"), 0},
        {"damaged file", damaged, 0},
        {"a saved rectangle", good, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t before = ListSize();
        ClearSignals();
        worker->LoadRois(QString::fromStdString(c.path));
        Drain();
        EXPECT_EQ(ListSize(), before + c.added);
        std::lock_guard lock(mutex);
        ASSERT_EQ(pushed.size(), 1u);
        EXPECT_EQ(pushed[0].first, before + c.added);
        EXPECT_EQ(pushed[0].second, 1u); // the rectangle stays active
    }
}

TEST_F(WorkerRois, StashAndFilesRoundTripEveryKind) {
    for (const ERoiType type : kAllKinds) {
        SCOPED_TRACE(type);
        const QList<QPointF> points = {{1.5, 2}, {9, 7.25}, {3, 11}};
        const SRoiPtr roi = Make(type, points);
        worker->RenameRoi(roi, QString("Kind %1 \u00b0C").arg(int(type)));
        ClearSignals();
        worker->StashRoi(roi);
        const std::string path = dir.file("kind.roi");
        worker->SaveRoi(roi, QString::fromStdString(path));
        Drain();
        const SRoi original = worker->run([roi] { return *roi; }).result();

        CRoiList fromStash, fromFile;
        {
            std::lock_guard lock(mutex);
            ASSERT_EQ(stashes.size(), 1u);
            ASSERT_TRUE(fromStash.LoadFromString(tyx::CString(stashes[0].toUtf8().toStdString())));
        }
        ASSERT_TRUE(fromFile.Load(tyx::CString(path)));
        for (const CRoiList* list : {&fromStash, &fromFile}) {
            ASSERT_EQ(list->size(), 2u);
            const SRoi& back = *list->at(1);
            EXPECT_EQ(back.type, type);
            EXPECT_EQ(back.name, original.name);
            ASSERT_EQ(back.points.size(), 3u);
            for (std::size_t p = 0; p < 3; ++p)
                EXPECT_EQ(back.points[p], original.points[p]);
        }
    }
}

TEST_F(WorkerRois, SavedListsReloadToTheSameList) {
    for (const ERoiType type : kAllKinds)
        Make(type);
    const std::string path = dir.file("all.roi");
    worker->SaveRois(QString::fromStdString(path));
    Drain();
    CRoiList reloaded;
    ASSERT_TRUE(reloaded.Load(tyx::CString(path)));
    const auto names = [](const CRoiList& list) {
        std::vector<std::pair<std::uint32_t, std::size_t>> kinds;
        for (const SRoiPtr& roi : list)
            kinds.push_back({roi->type, roi->points.size()});
        return kinds;
    };
    const auto original = worker->run([&] { return names(*worker->rois()); }).result();
    EXPECT_EQ(names(reloaded), original);
}

// A burst of point edits writes the workspace once, after its last edit, with the last points.
TEST_F(WorkerRois, ABurstOfPointEditsSavesTheWorkspaceWithItsLastPoints) {
    const SRoiPtr rect = Make(tyx::reduce::ROI_RECT);
    ClearSignals();
    SetRecordText("untouched");
    HoldWorker();
    for (int x = 1; x <= 5; ++x)
        worker->UpdateRoi(rect, {{double(x), 1}, {20, 17}});
    OpenGate();
    Drain();
    const std::string saved = RecordText();
    EXPECT_NE(saved, "untouched");
    worker->run([this] { DocumentModelWorkerProbe::WriteWorkspace(*worker, true); }).waitForFinished();
    EXPECT_EQ(RecordText(), saved);
}

TEST_F(WorkerRois, CommandsOnARemovedRoiOrTheWholeImageRoiDoNothing) {
    const SRoiPtr gone = Make(tyx::reduce::ROI_ISOTHERM);
    worker->RemoveRoi(gone);
    const SRoiPtr image = worker->run([this] { return worker->rois()->at(0); }).result();
    const std::string path = dir.file("gone.roi");
    ClearSignals();
    SetRecordText("untouched");
    const std::uint32_t before = ListSize();

    const std::function<void(const SRoiPtr&)> commands[] = {
        [&](const SRoiPtr& r) { worker->RenameRoi(r, "x"); },
        [&](const SRoiPtr& r) { worker->UpdateRoiInfo(r, Qt::blue, 2); },
        [&](const SRoiPtr& r) { worker->UpdateRoiOptions(r, false, true); },
        [&](const SRoiPtr& r) {
            worker->UpdateRoi(r, {{0, 0}, {5, 5}});
        },
        [&](const SRoiPtr& r) { worker->UpdateRoiObjPar(r, true, 0.5, true, 2); },
        [&](const SRoiPtr& r) { worker->UpdateIsotherm(r, true, 1, true, 2, false); },
        [&](const SRoiPtr& r) { worker->StashRoi(r); },
        [&](const SRoiPtr& r) { worker->SaveRoi(r, QString::fromStdString(path)); },
        [&](const SRoiPtr& r) { worker->RemoveRoi(r); },
    };
    for (const auto& command : commands)
        command(gone);
    worker->RemoveRoi(image);
    Drain();
    EXPECT_EQ(RecordText(), "untouched");
    EXPECT_EQ(ListSize(), before);
    EXPECT_EQ(Count("renderedImage"), 0);
    EXPECT_FALSE(std::ifstream(path).good());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(statsFor.empty());
    EXPECT_TRUE(stashes.empty());
}

} // namespace
