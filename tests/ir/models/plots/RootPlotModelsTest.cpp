// The root model's plot models: created with a first plot when document and ROI are given, listed,
// and emptied and taken out of their list when deleted.
#include "PlotModelsFixture.h"

#include "tyxir/plots/HistogramModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/root/PyrroxModel.h"

namespace {

using namespace plotfixture;
using Item = LineProfileItemModel;

class RootPlotModels : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        root = std::make_unique<PyrroxModel>();
        doc = root->createDocument();
        SettleRois(*doc);
    }
    void TearDown() override {
        Drain(*doc);
        root.reset();
    }
    std::unique_ptr<PyrroxModel> root;
    DocumentModel* doc = nullptr;
};

TEST_F(RootPlotModels, LineProfilesAreCreatedWithValidSettingsAndDeleted) {
    struct SCase {
        int type, stat;
        Item::ETHICK_PROFILE_TYPE wantType;
        Item::ETHICK_PROFILE_STAT wantStat;
    };
    const SCase cases[] = {
        {7, -1, Item::TYPE_VERT, Item::STAT_MEAN},
        {0, 5, Item::TYPE_HORZ, Item::STAT_MEAN},
        {0, 3, Item::TYPE_HORZ, Item::STAT_SUM},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ", " + std::to_string(c.stat));
        LineProfileModel* model =
            root->createLineProfile(doc, doc->rois()->createRoi(RoiModel::RECT), c.type, c.stat);
        ASSERT_EQ(model->items()->size(), 1);
        auto* plot = static_cast<Item*>(model->items()->at(0));
        EXPECT_EQ(plot->thickProfileType(), c.wantType);
        EXPECT_EQ(plot->thickProfileStat(), c.wantStat);
        EXPECT_EQ(model->parent(), root.get());
        EXPECT_TRUE(root->lineProfiles()->contains(model));
        EXPECT_TRUE(root->deleteLineProfile(model));
        EXPECT_EQ(model->items()->size(), 0);
        EXPECT_FALSE(root->lineProfiles()->contains(model));
        // Deleted models stay children of the root model.
        Drain(*doc);
        EXPECT_EQ(model->parent(), root.get());
        EXPECT_FALSE(root->deleteLineProfile(model));
    }
    LineProfileModel* empty = root->createLineProfile(nullptr, nullptr, 0, 0);
    EXPECT_EQ(empty->items()->size(), 0);
    EXPECT_TRUE(root->lineProfiles()->contains(empty));
}

TEST_F(RootPlotModels, HistogramsAreCreatedAndDeleted) {
    HistogramModel* model = root->createHistogram(doc, doc->rois()->createRoi(RoiModel::RECT));
    EXPECT_EQ(model->items()->size(), 1);
    EXPECT_TRUE(root->histograms()->contains(model));
    root->deleteHistogram(model);
    EXPECT_EQ(model->items()->size(), 0);
    EXPECT_FALSE(root->histograms()->contains(model));
    // Without an ROI the model is made and listed, without a histogram.
    HistogramModel* empty = root->createHistogram(doc, nullptr);
    EXPECT_EQ(empty->items()->size(), 0);
    EXPECT_TRUE(root->histograms()->contains(empty));
}

} // namespace
