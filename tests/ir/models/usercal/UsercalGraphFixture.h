#pragma once
// A calibration editor for the graph tests: three pages (0 and 2 with enough points for their
// linear fit, 1 with a single point) and two additional responses written to a scratch folder.
// Temperatures of the helpers are in °C.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationGraph.h"
#include "tyxir/usercal/UserCalibrationGraphItem.h"
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace usercaltest {

using GraphItem = UserCalibrationGraphItem;
// An item as (type, index).
using Key = std::pair<int, int>;

inline std::vector<Key> Keys(const ObjectListModel* list) {
    std::vector<Key> keys;
    for (const GraphItem* item : list->toList<GraphItem>())
        keys.emplace_back(item->type(), item->index());
    return keys;
}

class CGraphFixture : public ::testing::Test {
public:
    void SetUp() override {
        FreshSettings();
        model = std::make_unique<UserCalibrationModel>();
        for (int i = 0; i < 3; ++i)
            model->addPage();
        AddPoints(0, {{20.0, 1500.0}, {50.0, 2600.0}, {80.0, 4100.0}});
        AddPoints(1, {{30.0, 2000.0}});
        AddPoints(2, {{25.0, 1400.0}, {60.0, 2500.0}, {90.0, 3900.0}});
        ASSERT_EQ(model->cal().AddAdditionalResponse(
                      WriteFile("filterA.txt", "7.0 0.5\n10.0 0.8\n14.0 0.6\n"), true),
                  tyx::CRCalFile::Okay);
        ASSERT_EQ(model->cal().AddAdditionalResponse(WriteFile("filterB.dat", "8.0 0.2\n12.0 0.9\n"), true),
                  tyx::CRCalFile::Okay);
    }
    void TearDown() override {
        graph.reset();
        model.reset();
        Flush();
    }

    // Points added to the page record with their fits refreshed, as a loaded calibration has them.
    void AddPoints(unsigned page, std::initializer_list<std::pair<double, double>> celsiusCounts) {
        auto p = model->cal().page(page);
        for (const auto& [celsius, counts] : celsiusCounts)
            p->AddPoint(celsius + 273.15, 1.0, counts, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
        p->Update(true);
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        std::ofstream(path) << text;
        return path;
    }
    UserCalibrationGraph& TheGraph() {
        if (!graph) {
            graph = std::make_unique<UserCalibrationGraph>();
            graph->setCal(model.get());
        }
        return *graph;
    }
    GraphItem* ItemAt(int i) { return static_cast<GraphItem*>(TheGraph().items()->at(i)); }

    tyx::test::CTempDir dir{"tyx_usercal_graph"};
    std::unique_ptr<UserCalibrationModel> model;
    std::unique_ptr<UserCalibrationGraph> graph;
};

} // namespace usercaltest
