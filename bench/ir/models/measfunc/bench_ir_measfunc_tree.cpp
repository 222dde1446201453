// The rebuild of the function editor's variables tree over 20 documents of 50 ROIs each (16,642
// nodes: 832 a document with the ROIs' kinds taken in turn, then a function; the previous build
// freed, the new one made and filtered) beside constructing and deleting as many plain QObjects.
// The counter "time_ratio" is the rebuild's least time over the plain objects'; "limit" is the
// most it may be. "shaped_ratio" compares the rebuild with as many QObjects, each the child of its
// parent row's object and a member of one list model that guards its members (watching each for
// destruction, marking each C++-owned as it comes in), freed leaves first.
#include "tyx/test/Timing.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/root/PyrroxModel.h"
#include "tyxui/ObjectListModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace {

void TreeRebuild(benchmark::State& state, const std::string& filter) {
    PyrroxModel root;
    const RoiModel::ETYPE kinds[] = {RoiModel::RECT, RoiModel::CURSOR, RoiModel::LINE, RoiModel::ISOTHERM,
                                     RoiModel::ELLIPSE};
    for (int d = 0; d < 20; ++d) {
        DocumentModel* doc = root.createDocument();
        doc->setModuleName(QString("doc %1").arg(d));
        for (int r = 0; r < 50; ++r)
            doc->rois()->createRoi(kinds[r % std::size(kinds)])->setName(QString("roi %1").arg(r));
    }
    root.measurementFunctions()->createFunction("f", QColor(), "1", tyx::StandardUnit::Error);
    // The document workers take the new ROIs on their own threads; let them finish first (their
    // answers wait in the event queue, which the measurement never runs).
    QThread::msleep(1000);
    MeasFuncVariablesTreeModel tree;
    tree.setMeasurementFunctions(root.measurementFunctions());
    tree.setFilter(QString::fromStdString(filter));
    const int nodes = tree.nodes()->size();

    auto rebuild = [&] { tree.update(); };
    auto plain = [nodes] {
        std::vector<std::unique_ptr<QObject>> objects;
        objects.reserve(nodes);
        for (int i = 0; i < nodes; ++i)
            objects.push_back(std::make_unique<QObject>());
        benchmark::DoNotOptimize(objects.data());
    };
    // What Qt and the list model alone cost for as many objects in the same shape: each object
    // a QObject child of its parent row's object and a member of one list, freed leaves first.
    QList<int> parents;
    for (QObject* n : tree.nodes()->objects())
        parents.push_back(int(tree.nodes()->indexOf(n->parent())));
    auto shaped = [&parents] {
        ObjectListModel list(false, nullptr);
        QList<QObject*> objects;
        objects.reserve(parents.size());
        for (int parent : parents)
            objects.push_back(new QObject(parent < 0 ? nullptr : objects[parent]));
        list.append(objects);
        list.detachAll();
        for (auto it = objects.crbegin(); it != objects.crend(); ++it)
            delete *it;
    };
    for (auto _ : state)
        rebuild();
    const auto [ours, theirs] = tyx::test::LeastSecondsPerCall(rebuild, plain);
    const double floor = tyx::test::LeastSecondsPerCall(shaped, [] {}).first;
    state.counters["nodes"] = nodes;
    state.counters["rebuild_ms"] = ours * 1e3;
    state.counters["qobjects_ms"] = theirs * 1e3;
    state.counters["shaped_listed_qobjects_ms"] = floor * 1e3;
    state.counters["time_ratio"] = ours / theirs;
    state.counters["shaped_ratio"] = ours / floor;
    state.counters["limit"] = 3.0;
}

void BM_TreeRebuild(benchmark::State& state) {
    TreeRebuild(state, "");
}
// The same with a filter of two words that many nodes match through their ancestors.
void BM_TreeRebuildFiltered(benchmark::State& state) {
    TreeRebuild(state, "interest mean");
}

BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRebuildFiltered)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
