// The Tessil controller's ReloadCalibrations over a USB device whose camera tree is a database
// file with 32 calibration cases, 8 lenses and 8 filters, beside the same resource-tree reads and
// writes made directly on the database (the query, the two lists with three reads per entry, four
// reads per case and the active case), as a ratio (vs_direct: the direct work's time over the
// reload's).
#include "BareTreeReads.h"
#include "CorvathScenario.h"
#include "TessilController.h"

#include "restree/ResTree.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/test/TempDir.h"
#include "tyx/test/Timing.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace tyx::cam;
using bench::Cat;
using bench::ReadList;
using bench::ReadText;

constexpr int kCases = 32;
constexpr int kLenses = 8;

test::CCameraTree ManyCases() {
    test::CCameraTree tree = test::CCameraTree::ForKind(test::ECameraKind::tessil).Remove(".calib.ccase");
    tree.Remove(".calib.lens").Remove(".calib.filter");
    std::string result = "ccase:";
    for (int n = 0; n < kCases; ++n) {
        result += Cat(" ", std::to_string(n));
        const std::string base = Cat(".calib.ccase.", std::to_string(n));
        tree.Double(Cat(base, ".TMin"), 250 + n)
            .Double(Cat(base, ".TMax"), 400 + 10 * n)
            .Bool(Cat(base, ".enabled"), true);
        const std::string key = std::to_string(n % kLenses);
        tree.Text(Cat(base, ".ID"), Cat("le", key, "_fiF", key, "_ds0"));
    }
    tree.Text(".image.ccase.query.result", result);
    for (int i = 0; i < kLenses; ++i) {
        for (const char* branch : {".calib.lens.le", ".calib.filter.fiF"}) {
            const std::string base = Cat(branch, std::to_string(i));
            tree.Text(Cat(base, ".descr"), Cat("item ", std::to_string(i)))
                .Text(Cat(base, ".PN"), Cat("P", std::to_string(i)));
            tree.Text(Cat(base, ".SN"), Cat("S", std::to_string(i)));
        }
    }
    tree.Text(".image.flow.lens.name", "0");
    return tree;
}

void BM_TessilReloadCalibrations(benchmark::State& state) {
    if (!test::UseCorvathScenario(false)) {
        state.SkipWithError("the plug-in scenario could not be set up");
        return;
    }
    test::CCameraRig rig(test::ETransport::usb, ManyCases());
    tyx::TSharedPtr<IInterface> usb = interfaces()->getByName(test::kFakeUsb);
    tyx::TSharedPtr<IDevice> device = usb ? usb->CreateDevice() : tyx::TSharedPtr<IDevice>();
    CTessilController controller;
    SCameraInfo info;
    info.identity = "bench";
    if (!rig.valid() || !device || !device->Open(rig.dev, 1) || !controller.Connect(device, info) ||
        controller.getCases().size() != kCases) {
        state.SkipWithError("the camera did not connect with its cases");
        return;
    }
    resSResTree* direct = device->GetResTree();
    auto reload = [&] {
        if (!controller.ReloadCalibrations())
            throw std::runtime_error("the reload failed");
    };
    auto reads = [&] {
        ReadText(direct, ".image.flow.lens.name");
        for (const char* leaf : {"le", "ds", "ap", "fi"})
            resSetString(direct, Cat(".image.ccase.query.", leaf).c_str(), leaf, true);
        ReadText(direct, ".image.ccase.query.result");
        ReadList(direct, ".calib.lens");
        ReadList(direct, ".calib.filter");
        for (int n = 0; n < kCases; ++n) {
            const std::string base = Cat(".calib.ccase.", std::to_string(n));
            double value = 0;
            bool enabled = false;
            if (resGetDouble(direct, Cat(base, ".TMin").c_str(), &value) != reserrOk ||
                resGetDouble(direct, Cat(base, ".TMax").c_str(), &value) != reserrOk ||
                resGetBool(direct, Cat(base, ".enabled").c_str(), &enabled) != reserrOk)
                throw std::runtime_error(Cat("reading failed: ", base));
            ReadText(direct, Cat(base, ".ID"));
        }
        ReadText(direct, ".image.ccase.ccase");
    };
    double reloadSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        const auto [r, d] = tyx::test::LeastSecondsPerCall(reload, reads);
        reloadSeconds = r;
        directSeconds = d;
    }
    state.counters["reloads_per_s"] = 1.0 / reloadSeconds;
    state.counters["direct_per_s"] = 1.0 / directSeconds;
    state.counters["vs_direct"] = directSeconds / reloadSeconds;
}

} // namespace

BENCHMARK(BM_TessilReloadCalibrations)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
