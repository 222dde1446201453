// Calibration graphs: the offered items, the axes the items fix, move flags, refresh by change
// flags, a real graph view configured from a graph, cloning, the list of graphs and destruction.
#include "UsercalGraphFixture.h"

#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/GraphViewItem.h"
#include "tyxir/usercal/UserCalibrationGraphListModel.h"

#include <QPointer>
#include <QSignalSpy>

#include <map>
#include <set>

namespace {

using usercaltest::CGraphFixture;
using usercaltest::GraphItem;
using usercaltest::Key;
using usercaltest::Keys;

using Graph = UserCalibrationGraph;

// Adds nothing to the fixture; TEST_F takes the suite's name from the class, so this keeps these
// tests apart from others built on CGraphFixture.
class UserCalibrationGraphTest : public CGraphFixture {};

// Every calibration-wide kind the fixture's calibration offers: the four response and MODTRAN
// kinds and one entry per additional response.
const std::vector<Key> kWideKinds = {{9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {13, 1}};

// A key is {type, index}, and for page curves the index is the page. Types 2 to 8 are the seven
// page curves, listed in ascending order because the offered items are compared in sorted order.
std::vector<Key> PageKinds(int page) {
    std::vector<Key> keys;
    for (int type = 2; type <= 8; ++type)
        keys.emplace_back(type, page);
    return keys;
}

// Appending keeps the list sorted as long as the page kinds come first, since their types end at 8
// and the calibration-wide ones start at 9.
std::vector<Key> Join(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- available items ------------------------------------------------------------------------------

TEST_F(UserCalibrationGraphTest, OffersThePageCurvesAndTheCalibrationWideKindsSorted) {
    // A new graph filters on page 0, which gives its seven page curves and the six
    // calibration-wide entries, 13 in all.
    EXPECT_EQ(Keys(TheGraph().availableItems()), Join(PageKinds(0), kWideKinds));
    const std::map<Key, QString> names = {{{2, 0}, "Counts vs. Radiance PS0"},
                                          {{5, 0}, "Radiance vs. Temperature (Fit) PS0"},
                                          {{8, 0}, "Counts vs. Temperature (Lut) PS0"},
                                          {{11, 0}, "Path Thermal"},
                                          {{13, 0}, "filterA"},
                                          {{13, 1}, "filterB"}};
    // The calibration, axes and empty values are checked for each offered item, the name just for
    // those listed in the map.
    for (const GraphItem* item : TheGraph().availableItems()->toList<GraphItem>()) {
        EXPECT_EQ(item->cal(), model.get());
        EXPECT_EQ(item->xAxisType(), GetXAxisType(item->type()));
        EXPECT_EQ(item->yAxisType(), GetYAxisType(item->type()));
        EXPECT_TRUE(item->xValues().isEmpty()) << "offered items are computed only when added";
        const auto name = names.find({item->type(), item->index()});
        if (name != names.end()) {
            EXPECT_EQ(item->name(), name->second);
        }
    }
    // Planck curves are missing from the offered list because they need a temperature and an
    // emissivity. They are added through addItemPlanck, and this flag tells whether one would fit.
    EXPECT_TRUE(TheGraph().canAddPlanckItem());
}

TEST_F(UserCalibrationGraphTest, AfterACountsCurveOnlyCountsKindsRemain) {
    QSignalSpy planck(&TheGraph(), &Graph::canAddPlankItemChanged);
    // The first item fixes the graph's X axis to counts and its left Y axis to radiance.
    TheGraph().addItemByType(GraphItem::TYPE_COUNTS_VS_RADIANCE);
    EXPECT_EQ(Keys(TheGraph().items()), (std::vector<Key>{{2, 0}}));
    // The added curve has left the offered list. Type 3 shares both axes, while 6, 7 and 8 have
    // counts against temperature and can use the free right axis. Types 4 and 5 drop out because
    // their X axis is radiance, and the calibration-wide kinds because theirs is wavelength.
    EXPECT_EQ(Keys(TheGraph().availableItems()), (std::vector<Key>{{3, 0}, {6, 0}, {7, 0}, {8, 0}}));
    EXPECT_FALSE(TheGraph().canAddPlanckItem());
    EXPECT_EQ(planck.count(), 1);
    // The added curve was computed: the page's three measured counts.
    EXPECT_EQ(ItemAt(0)->xValues(), (QList<double>{1500.0, 2600.0, 4100.0}));
}

TEST_F(UserCalibrationGraphTest, TheFilterPageChoosesThePageCurvesOffered) {
    // The cases run in order on one graph that starts at page 0, and each page differs from the
    // one before, so each step signals once. Page 0 therefore comes last, where it also shows that
    // the page curves return.
    const struct {
        int page;
        std::vector<Key> offered;
    } cases[] = {
        {1, kWideKinds}, // one point, short of the two a linear fit needs
        {2, Join(PageKinds(2), kWideKinds)},
        {3, kWideKinds}, // past the pages
        {-1, kWideKinds},
        {0, Join(PageKinds(0), kWideKinds)},
    };
    for (const auto& c : cases) {
        QSignalSpy changed(&TheGraph(), &Graph::filterPageChanged);
        TheGraph().setFilterPage(c.page);
        EXPECT_EQ(changed.count(), 1) << c.page;
        EXPECT_EQ(Keys(TheGraph().availableItems()), c.offered) << "page " << c.page;
    }
}

TEST_F(UserCalibrationGraphTest, WithoutACalibrationNothingIsOffered) {
    Graph graph;
    // The list exists even without a calibration; it is just empty, so callers can read its size
    // without a null check.
    EXPECT_EQ(graph.availableItems()->size(), 0);
    EXPECT_FALSE(graph.canAddItem(GraphItem::TYPE_SPECTRAL_RESPONSE));
    EXPECT_FALSE(graph.canAddPlanckItem());
    graph.setCal(model.get());
    // Setting the calibration fills the list at once: seven curves of page 0 plus six
    // calibration-wide entries.
    EXPECT_EQ(graph.availableItems()->size(), 13);
    QSignalSpy cal(&graph, &Graph::calChanged);
    // Taking the calibration away empties the list again. The spy was attached after the first
    // setCal, so it counts this change alone.
    graph.setCal(nullptr);
    EXPECT_EQ(cal.count(), 1);
    EXPECT_EQ(graph.availableItems()->size(), 0);
    EXPECT_FALSE(graph.canAddPlanckItem());
}

TEST_F(UserCalibrationGraphTest, OnlyOfferedItemsCanBeAdded) {
    // The second graph offers items of the same types and indices, but they are different objects.
    // What counts is whether the object itself is in this graph's offered list.
    Graph other;
    other.setCal(model.get());
    auto* foreign = static_cast<GraphItem*>(other.availableItems()->at(0));
    TheGraph().addItem(foreign);
    TheGraph().addItem(nullptr);
    EXPECT_EQ(TheGraph().items()->size(), 0);
    // A refused item stays where it was, still offered by its own graph.
    EXPECT_TRUE(other.availableItems()->contains(foreign));
    // The filter page is still 0, so although page 2 has its curves, none of them is in the
    // offered list and the call changes nothing.
    TheGraph().addItemByTypeAndIndex(GraphItem::TYPE_COUNTS_VS_RADIANCE, 2); // page 2 is not offered
    EXPECT_EQ(TheGraph().items()->size(), 0);
    auto* offered = static_cast<GraphItem*>(TheGraph().availableItems()->at(0));
    TheGraph().addItem(offered);
    // Adding moves the very object from one list to the other and makes no copy, so a pointer
    // taken from the offered list stays good after the item is added.
    EXPECT_EQ(TheGraph().items()->at(0), offered);
    EXPECT_FALSE(TheGraph().availableItems()->contains(offered));
}

// ---- axes and moves ---------------------------------------------------------------------------------

TEST_F(UserCalibrationGraphTest, AResponseBesideAPlanckCurveTakesTheRightAxisWithAFixedRange) {
    GraphView view;
    // The first argument chooses between the plain Planck curve (false) and the final one (true);
    // the others are the temperature in °C and the emissivity. As the first item, it puts radiance
    // on the left axis, which leaves the right one for the response.
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    EXPECT_EQ(TheGraph().xAxisType(), GraphItem::AXIS_MICRONS);
    EXPECT_EQ(TheGraph().yAxisLeftType(), GraphItem::AXIS_RADIANCE);
    EXPECT_EQ(TheGraph().yAxisRightType(), GraphItem::AXIS_NORMALIZED);
    EXPECT_EQ(TheGraph().yAxisLeftTypeString(), QString::fromUtf8("Planck  (W/(sr·cm²))"));
    EXPECT_EQ(TheGraph().yAxisRightTypeString(), "Spectral Response");
    TheGraph().resetGraphView(&view);
    EXPECT_TRUE(view.xAutoScale());
    EXPECT_TRUE(view.yLeftAutoScale());
    // A normalized axis gets the fixed range 0 to 1.1, which leaves some room above a response of
    // 1. The other axes scale themselves to their data.
    EXPECT_FALSE(view.yRightAutoScale());
    EXPECT_EQ(view.yRightViewMin(), 0.0);
    EXPECT_EQ(view.yRightViewMax(), 1.1);

    // Without the Planck curve the response is the first item, so its axis moves to the left and
    // the right one becomes undefined.
    TheGraph().removeItem(ItemAt(0));
    EXPECT_EQ(TheGraph().yAxisLeftType(), GraphItem::AXIS_NORMALIZED);
    EXPECT_EQ(TheGraph().yAxisRightType(), GraphItem::AXIS_UNDEFINED);
    EXPECT_EQ(TheGraph().yAxisRightTypeString(), QString());
    // The same view is reset again, so this also shows that the fixed range leaves the right axis
    // and follows the response to the left.
    TheGraph().resetGraphView(&view);
    EXPECT_FALSE(view.yLeftAutoScale());
    EXPECT_EQ(view.yLeftViewMin(), 0.0);
    EXPECT_EQ(view.yLeftViewMax(), 1.1);
    EXPECT_TRUE(view.yRightAutoScale());

    // With no items left nothing fixes the axes, so they return to undefined and a curve with any
    // X axis can come first again.
    TheGraph().removeAllItems();
    EXPECT_EQ(TheGraph().xAxisType(), GraphItem::AXIS_UNDEFINED);
    EXPECT_EQ(TheGraph().yAxisLeftType(), GraphItem::AXIS_UNDEFINED);
    TheGraph().resetGraphView(&view);
    EXPECT_TRUE(view.autoScale());
}

TEST_F(UserCalibrationGraphTest, SwappedAxesKeepTheirSidesWhenAnItemIsAdded) {
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    // The spies start after both items are in, so they count the swap and not the axis changes
    // made by adding.
    QSignalSpy left(&TheGraph(), &Graph::yAxisLeftTypeChanged),
        right(&TheGraph(), &Graph::yAxisRightTypeChanged);
    TheGraph().swapYAxis();
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(right.count(), 1);
    // Deriving the sides from the item order would put radiance back on the left, since the Planck
    // curve comes first. The new item has to join the side that already shows its kind.
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE_FINAL);
    EXPECT_EQ(TheGraph().yAxisLeftType(), GraphItem::AXIS_NORMALIZED);
    EXPECT_EQ(TheGraph().yAxisRightType(), GraphItem::AXIS_RADIANCE);
    // A third Y axis kind does not fit any more; a Planck curve does.
    EXPECT_FALSE(TheGraph().canAddItem(GraphItem::TYPE_COUNTS_VS_RADIANCE));
    // Path thermal shares the wavelength X axis and finds radiance on the right, so it fits.
    // Counts vs. radiance has radiance as well, but its X axis is counts.
    EXPECT_TRUE(TheGraph().canAddItem(GraphItem::TYPE_MODTRAN_PATH_TERMAL));
    EXPECT_TRUE(TheGraph().canAddPlanckItem());
}

TEST_F(UserCalibrationGraphTest, MoveFlagsFollowThePositions) {
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE_FINAL);
    TheGraph().addItemByType(GraphItem::TYPE_MODTRAN_TOTAL_TRANS);
    // The lambda reads the list anew at each call, so it can be used both before and after the
    // moves.
    const auto flags = [&] {
        std::vector<std::pair<bool, bool>> out;
        for (const GraphItem* item : TheGraph().items()->toList<GraphItem>())
            out.emplace_back(item->canMoveUp(), item->canMoveDown());
        return out;
    };
    // The first item can't move up and the last can't move down; the middle one can do both.
    const std::vector<std::pair<bool, bool>> expected = {{false, true}, {true, true}, {true, false}};
    EXPECT_EQ(flags(), expected);
    const std::vector<Key> order = {{9, 0}, {10, 0}, {12, 0}};
    // Moving the first item up, the last one down or a null item must leave the order alone.
    TheGraph().moveItemUp(ItemAt(0));
    TheGraph().moveItemDown(ItemAt(2));
    TheGraph().moveItemUp(nullptr);
    EXPECT_EQ(Keys(TheGraph().items()), order);
    // A move swaps the item with its neighbour: type 9 goes from the first to the second place,
    // and type 10 becomes the first.
    TheGraph().moveItemDown(ItemAt(0));
    EXPECT_EQ(Keys(TheGraph().items()), (std::vector<Key>{{10, 0}, {9, 0}, {12, 0}}));
    TheGraph().moveItemUp(ItemAt(2));
    EXPECT_EQ(Keys(TheGraph().items()), (std::vector<Key>{{10, 0}, {12, 0}, {9, 0}}));
    // The flags belong to the position and not to the item. Type 9 is last now and can't move
    // down, though at the start it was the one that couldn't move up.
    EXPECT_EQ(flags(), expected);
}

// ---- refresh ------------------------------------------------------------------------------------------

TEST_F(UserCalibrationGraphTest, ChangeFlagsRefreshTheirItemsOnly) {
    // Three graphs hold every kind: wavelengths, counts (pages 0 and 2) and radiance (pages 0 and 2).
    Graph& wave = TheGraph();
    // The wavelength graph gets seven items: two Planck curves, types 9 to 12 and the additional
    // response 1.
    wave.addItemPlanck(false, 30.0, 1.0);
    wave.addItemPlanck(true, 30.0, 1.0);
    for (int type = 9; type <= 12; ++type)
        wave.addItemByType(static_cast<GraphItem::EITEM_TYPE>(type));
    wave.addItemByTypeAndIndex(GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 1);
    Graph counts, radiance;
    for (Graph* g : {&counts, &radiance}) {
        g->setCal(model.get());
        for (int page : {0, 2}) {
            // The filter page has to be set before adding, because items of a page that isn't
            // offered are ignored.
            g->setFilterPage(page);
            // All seven page types are tried, but type 2 comes first and fixes X to counts, so
            // types 4 and 5 are refused. Five curves for each of two pages make ten.
            for (int type = 2; type <= 8; ++type)
                g->addItemByTypeAndIndex(static_cast<GraphItem::EITEM_TYPE>(type), page);
        }
    }
    // The first page item fixed each graph's X axis: counts for one, radiance for the other.
    radiance.removeAllItems();
    // Once emptied, the graph has no X axis, so type 4 can fix it to radiance. Two curves for each
    // of two pages make four, and 7 + 10 + 4 gives the 21 asserted below.
    for (int page : {0, 2}) {
        radiance.setFilterPage(page);
        radiance.addItemByTypeAndIndex(GraphItem::TYPE_RADIANCE_VS_TEMPERATURE, page);
        radiance.addItemByTypeAndIndex(GraphItem::TYPE_RADIANCE_VS_TEMPERATURE_FIT, page);
    }
    ASSERT_EQ(wave.items()->size() + counts.items()->size() + radiance.items()->size(), 21);

    // One map can serve all three graphs because no {type, index} pair occurs in two of them. If
    // one did, the later spy would replace the earlier and a refresh could go unnoticed.
    std::map<Key, std::unique_ptr<QSignalSpy>> spies;
    for (Graph* g : {&wave, &counts, &radiance})
        for (GraphItem* item : g->items()->toList<GraphItem>())
            spies[{item->type(), item->index()}] =
                std::make_unique<QSignalSpy>(item->yAxisData(), &QtTypedBuffer::updated);
    // The page limits the page curves: 0x7F0 with page 2 refreshes that page's seven and leaves
    // page 0 alone, and with page 5 it finds none. Flags add up: 0x2 refreshes types 1, 10 and 12,
    // 0x4 refreshes 1 and 11, and 0x6 refreshes the union of the two.
    const struct {
        uint flags;
        int page;
        std::set<Key> refreshed;
    } cases[] = {
        {0x7F0, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}},
        {0x8, -1, {{1, 0}, {10, 0}}},
        {0x1, -1, {{0, 0}, {1, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 1}}},
        {0x2, -1, {{1, 0}, {10, 0}, {12, 0}}},
        {0x4, -1, {{1, 0}, {11, 0}}},
        {0x6, -1, {{1, 0}, {10, 0}, {11, 0}, {12, 0}}},
        {0x1A0, 0, {{3, 0}, {7, 0}, {8, 0}}},
        {0x480, 2, {{5, 2}, {7, 2}}},
        {0x780, 0, {{4, 0}, {5, 0}, {7, 0}, {8, 0}}},
        {0x7F0, 5, {}},
    };
    for (const auto& c : cases) {
        // The spies live through all cases, so they are cleared to keep an earlier refresh from
        // counting here.
        for (auto& [key, spy] : spies)
            spy->clear();
        // The signal is emitted directly, without editing the calibration, which lets a case use
        // exactly the flags it wants. The graphs respond within the emit, so the spies can be read
        // right after it.
        emit model->updateGraph(c.flags, c.page);
        std::set<Key> refreshed;
        for (const auto& [key, spy] : spies)
            if (spy->count() > 0)
                refreshed.insert(key);
        // Comparing whole sets catches an item refreshed needlessly as well as one left stale.
        EXPECT_EQ(refreshed, c.refreshed)
            << std::hex << "flags 0x" << c.flags << " page " << std::dec << c.page;
    }
    const int sizes[] = {wave.items()->size(), counts.items()->size(), radiance.items()->size()};
    EXPECT_EQ(sizes[0] + sizes[1] + sizes[2], 21) << "refreshing neither adds nor removes";
}

// ---- the graph view -----------------------------------------------------------------------------------

TEST_F(UserCalibrationGraphTest, ConfiguresAGraphViewFromTheItems) {
    // Without the safe palette, the first two curves are pure green and pure red, taken from the
    // graph's own colour table.
    const struct {
        bool safePalette;
        QColor first, second;
    } cases[] = {
        {true, ColorBlindSafePaletteModel().colorAt(0), ColorBlindSafePaletteModel().colorAt(1)},
        {false, QColor(0, 255, 0), QColor(255, 0, 0)},
    };
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    for (const auto& c : cases) {
        GraphView view;
        // Markers and relative time are set to the opposite of what is expected below, so the
        // checks show that configuring a view overwrites its earlier settings.
        view.setShowMarkers(true);
        view.setXAxisMode(GraphView::XAXIS_REL_TIME);
        TheGraph().setUseColorBlindSafePalette(c.safePalette);
        TheGraph().configureGraphView(&view);
        TheGraph().configureGraphView(&view); // a second time replaces the series
        EXPECT_EQ(view.plotType(), GraphView::PLOT_LINE);
        EXPECT_EQ(view.xAxisTitle(), "Wavelength  (Microns)");
        EXPECT_EQ(view.xAxisFormat(), "%0.1f");
        // The left axis is of the radiance kind, but its title follows the curve on it: with a
        // Planck curve it reads Planck.
        EXPECT_EQ(view.yAxisLeftTitle(), QString::fromUtf8("Planck  (W/(sr·cm²))"));
        EXPECT_EQ(view.yAxisLeftFormat(), "%0.4:2e");
        EXPECT_EQ(view.yAxisRightTitle(), "Spectral Response");
        EXPECT_EQ(view.yAxisRightFormat(), "%0.1f");
        EXPECT_FALSE(view.showMarkers());
        EXPECT_TRUE(view.roundTicks());
        EXPECT_EQ(view.xAxisMode(), GraphView::XAXIS_NORMAL);
        EXPECT_FALSE(view.yRightAutoScale());
        const QList<GraphViewItem*> series = view.items()->toList<GraphViewItem>();
        // Two series after two calls: the second call has replaced the first one's series instead
        // of adding to them.
        ASSERT_EQ(series.size(), 2) << c.safePalette;
        EXPECT_EQ(series[0]->color(), c.first) << c.safePalette;
        EXPECT_EQ(series[1]->color(), c.second) << c.safePalette;
        EXPECT_EQ(series[0]->axis(), GraphViewItem::AXIS_LEFT);
        EXPECT_EQ(series[1]->axis(), GraphViewItem::AXIS_RIGHT);
        for (int i = 0; i < 2; ++i) {
            // The series refer to the item and use its own buffers, not copies. A refreshed item
            // therefore reaches the view without configuring it again, and the item has to live as
            // long as the series uses it.
            EXPECT_EQ(series[i]->ref(), ItemAt(i));
            EXPECT_EQ(series[i]->xData(), ItemAt(i)->xAxisData());
            EXPECT_EQ(series[i]->yData(), ItemAt(i)->yAxisData());
            EXPECT_TRUE(series[i]->autoMinMax() && series[i]->valid() && series[i]->enabled());
            EXPECT_TRUE(series[i]->drawable());
        }
        usercaltest::Flush();
    }
}

// The measured points are marked one by one; the curves through them, which have a sample per
// pixel or more, are not.
TEST_F(UserCalibrationGraphTest, OnlyMeasuredPointsAreMarked) {
    const struct {
        GraphItem::EITEM_TYPE type;
        bool marked;
    } cases[] = {
        {GraphItem::TYPE_COUNTS_VS_RADIANCE, true},       {GraphItem::TYPE_COUNTS_VS_RADIANCE_FIT, false},
        {GraphItem::TYPE_COUNTS_VS_TEMPERATURE, true},    {GraphItem::TYPE_COUNTS_VS_TEMPERATURE_FIT, false},
        {GraphItem::TYPE_RADIANCE_VS_TEMPERATURE, false}, {GraphItem::TYPE_SPECTRAL_RESPONSE, false},
    };
    for (const auto& c : cases) {
        // Emptying the graph frees its axes. Without this, the first counts curve would shut out
        // the radiance and wavelength kinds later in the table.
        TheGraph().removeAllItems();
        TheGraph().addItemByTypeAndIndex(c.type, 0);
        GraphView view;
        TheGraph().configureGraphView(&view);
        const QList<GraphViewItem*> series = view.items()->toList<GraphViewItem>();
        ASSERT_EQ(series.size(), 1) << c.type;
        EXPECT_EQ(series[0]->markPoints(), c.marked) << c.type;
        usercaltest::Flush();
    }
}

TEST_F(UserCalibrationGraphTest, AxisTitlesAndFormatsReachTheView) {
    // The title depends on the curve and not just on the axis kind: total transmission and
    // spectral response are both normalized, and path thermal and radiance share a unit, yet each
    // has its own title.
    const struct {
        GraphItem::EITEM_TYPE type;
        const char* x;
        const char* xFormat;
        const char* y;
        const char* yFormat;
    } cases[] = {
        {GraphItem::TYPE_COUNTS_VS_RADIANCE, "Counts", "%0.1f", "Radiance  (W/(sr·cm²))", "%0.4:2e"},
        {GraphItem::TYPE_RADIANCE_VS_TEMPERATURE, "Radiance  (W/(sr·cm²))", "%0.4:2e", "Temperature  (°C)",
         "%0.2f"},
        {GraphItem::TYPE_MODTRAN_PATH_TERMAL, "Wavelength  (Microns)", "%0.1f", "Path Thermal  (W/(sr·cm²))",
         "%0.4:2e"},
        {GraphItem::TYPE_MODTRAN_TOTAL_TRANS, "Wavelength  (Microns)", "%0.1f", "Total Transmission",
         "%0.1f"},
        {GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, "Wavelength  (Microns)", "%0.1f", "Spectral Response",
         "%0.1f"},
    };
    for (const auto& c : cases) {
        TheGraph().removeAllItems();
        TheGraph().addItemByType(c.type);
        // A refused item would leave an empty graph and misleading title failures below, so the
        // test stops here if the item wasn't added.
        ASSERT_EQ(TheGraph().items()->size(), 1) << c.x;
        GraphView view;
        // A format of the test's own is set first, to tell "left alone" from "set to some
        // default".
        view.setYAxisRightFormat("%0.3f");
        TheGraph().configureGraphView(&view);
        EXPECT_EQ(view.xAxisTitle(), QString::fromUtf8(c.x));
        EXPECT_EQ(view.xAxisFormat(), c.xFormat);
        EXPECT_EQ(view.yAxisLeftTitle(), QString::fromUtf8(c.y));
        EXPECT_EQ(view.yAxisLeftFormat(), c.yFormat);
        // No right axis: no title, and the view keeps its format rather than take "I am error".
        EXPECT_EQ(view.yAxisRightTitle(), QString());
        EXPECT_EQ(view.yAxisRightFormat(), "%0.3f");
        // Automatic scaling is off for the two kinds with a normalized Y axis, because that axis
        // has its fixed range.
        EXPECT_EQ(view.autoScale(), c.type != GraphItem::TYPE_MODTRAN_TOTAL_TRANS &&
                                        c.type != GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE);
        usercaltest::Flush();
    }
}

TEST_F(UserCalibrationGraphTest, LineColoursComeFromTheTableAndStartAgainPastIt) {
    // The table has 110 colours and the index wraps round: 109 is the last entry, 110 gives the
    // colour of 0 again, and 118 that of 118 - 110 = 8.
    const struct {
        int k;
        QColor color;
    } cases[] = {{0, QColor(0, 255, 0)}, {7, QColor(255, 128, 0)}, {8, QColor(0, 234, 0)},
                 {9, QColor(0, 0, 234)}, {10, QColor(234, 0, 0)},  {11, QColor(0, 227, 0)},
                 {109, QColor(3, 0, 0)}, {110, QColor(0, 255, 0)}, {118, QColor(0, 234, 0)}};
    for (const auto& c : cases)
        EXPECT_EQ(Graph::lineColor(c.k), c.color) << c.k;
}

// ---- cloning, the list, destruction ----------------------------------------------------------------------

TEST_F(UserCalibrationGraphTest, AClonedGraphHasTheSameCurvesAndFreshChoices) {
    TheGraph().setName("Responses");
    TheGraph().addItemPlanck(true, 45.0, 0.9);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    // After the swap the sides no longer follow the item order, so the clone can match them only
    // by taking over the sides themselves.
    TheGraph().swapYAxis();
    TheGraph().setFilterPage(2);
    TheGraph().setUseColorBlindSafePalette(false);
    // The clone has no parent, so the caller owns it.
    std::unique_ptr<Graph> copy(TheGraph().clone());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name(), "Responses");
    EXPECT_EQ(copy->cal(), model.get());
    EXPECT_EQ(copy->xAxisType(), TheGraph().xAxisType());
    EXPECT_EQ(copy->yAxisLeftType(), GraphItem::AXIS_NORMALIZED);
    EXPECT_EQ(copy->yAxisRightType(), GraphItem::AXIS_RADIANCE);
    // The filter page and the palette are choices of the moment and aren't cloned: the copy starts
    // with page 0 and the safe palette, not with the 2 and false set above.
    EXPECT_EQ(copy->filterPage(), 0);
    EXPECT_TRUE(copy->useColorBlindSafePalette());
    ASSERT_EQ(copy->items()->size(), 2);
    for (int i = 0; i < 2; ++i) {
        const GraphItem* a = ItemAt(i);
        const auto* b = static_cast<const GraphItem*>(copy->items()->at(i));
        // The items are copies with equal contents, so changing or deleting one graph's curves
        // leaves the other's alone.
        EXPECT_NE(a, b);
        EXPECT_EQ(b->name(), a->name());
        EXPECT_EQ(b->type(), a->type());
        EXPECT_EQ(b->temperature(), a->temperature());
        EXPECT_EQ(b->emissivity(), a->emissivity());
        EXPECT_EQ(b->xValues(), a->xValues());
        EXPECT_EQ(b->yValues(), a->yValues());
        EXPECT_FALSE(b->xValues().isEmpty());
        // The move flags match the position in the copy's own list: of two items, the first can
        // move down and the second up.
        EXPECT_EQ(b->canMoveUp(), i == 1);
        EXPECT_EQ(b->canMoveDown(), i == 0);
    }
    EXPECT_EQ(ItemAt(0)->name(), "Planck (Final 45.0C 0.90)");
    // The filter pages differ, 2 and 0, but the lists still agree: both graphs have a wavelength X
    // axis, which rules out the curves of any page.
    EXPECT_EQ(Keys(copy->availableItems()), Keys(TheGraph().availableItems()));
    // The clone listens to the editor itself.
    QSignalSpy refreshed(static_cast<GraphItem*>(copy->items()->at(0))->yAxisData(), &QtTypedBuffer::updated);
    emit model->updateGraph(0x1, -1);
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(UserCalibrationGraphTest, AnItemCloneCopiesItsSettingsAndValues) {
    TheGraph().addItemByTypeAndIndex(GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 1);
    std::unique_ptr<GraphItem> copy(ItemAt(0)->clone());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->cal(), model.get());
    EXPECT_EQ(copy->type(), GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE);
    EXPECT_EQ(copy->index(), 1);
    EXPECT_EQ(copy->name(), "filterB");
    // The clone holds its values at once, without a call to updateData. They are the two points of
    // the fixture's second additional response.
    EXPECT_EQ(copy->xValues(), (QList<double>{8.0, 12.0}));
    EXPECT_EQ(copy->yValues(), (QList<double>{0.2, 0.9}));
    // The values exist both as lists and as buffers for drawing, so a clone has to carry over
    // both.
    EXPECT_EQ(copy->xAxisData()->size(), 2u);
    EXPECT_EQ(copy->yAxisData()->getAt(1), 0.9);
    // A clone stands in no list yet, so it has nowhere to move.
    EXPECT_FALSE(copy->canMoveUp() || copy->canMoveDown());
}

TEST_F(UserCalibrationGraphTest, TheListOfGraphsShowsEachGraphAndItsName) {
    UserCalibrationGraphListModel* list = model->graphs();
    auto* graph = new Graph;
    graph->setName("Graph 1");
    list->push_back(graph);
    const QModelIndex row = list->index(0);
    // Roles 257 and 258 give the graph object and its name, as roleNames confirms below. Other
    // roles, even DisplayRole, give an invalid value.
    EXPECT_EQ(list->data(row, 257).value<QObject*>(), graph);
    EXPECT_EQ(list->data(row, 258).toString(), "Graph 1");
    EXPECT_FALSE(list->data(row, 256).isValid());
    EXPECT_FALSE(list->data(row, Qt::DisplayRole).isValid());
    // Row 1 lies past the single graph, and asking for it gives an invalid value instead of
    // reading beyond the list.
    EXPECT_FALSE(list->data(list->index(1), 258).isValid());
    const QHash<int, QByteArray> roles = {{257, "item"}, {258, "name"}};
    EXPECT_EQ(list->roleNames(), roles);
}

TEST_F(UserCalibrationGraphTest, TheEditorMakesGraphsNamedAfterTheGraphsItKeeps) {
    // The number in the name is the count of kept graphs plus one. Neither of these is kept, so
    // both calls see zero graphs and give 1.
    std::unique_ptr<Graph> first(model->createGraph()), second(model->createGraph());
    EXPECT_EQ(first->name(), "Graph 1");
    EXPECT_EQ(second->name(), "Graph 1") << "a graph made is not kept";
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->cal(), model.get());
    EXPECT_EQ(model->graphs()->size(), 0);
    // Ownership is released so that the unique_ptr doesn't delete a graph the list still holds.
    // One graph is kept now, so the next one made is number 2.
    model->graphs()->push_back(first.release());
    std::unique_ptr<Graph> third(model->createGraph());
    EXPECT_EQ(third->name(), "Graph 2");
    // Bound to the editor's refresh.
    third->addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    QSignalSpy refreshed(static_cast<GraphItem*>(third->items()->at(0))->yAxisData(),
                         &QtTypedBuffer::updated);
    // No other call connects the new graph to the editor, so a refresh here shows that createGraph
    // did.
    emit model->updateGraph(0x1, -1);
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(UserCalibrationGraphTest, DestroyingAGraphDestroysAllItsItems) {
    TheGraph().addItemPlanck(false, 30.0, 1.0);
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    // A QPointer turns null when its object is destroyed, so it can be tested afterwards where a
    // plain pointer would dangle.
    std::vector<QPointer<QObject>> watched;
    // Both lists are watched, as the graph has to destroy the items still on offer as well as the
    // chosen ones.
    for (ObjectListModel* list : {TheGraph().items(), TheGraph().availableItems()})
        for (QObject* item : list->objects())
            watched.emplace_back(item);
    // Two chosen items and at least two offered ones are expected, so the loop below can't pass on
    // an empty list.
    ASSERT_GE(watched.size(), 4u);
    graph.reset();
    for (const QPointer<QObject>& item : watched)
        EXPECT_TRUE(item.isNull());
}

TEST_F(UserCalibrationGraphTest, ItemsOutlivingTheirEditorComputeNothing) {
    TheGraph().addItemByType(GraphItem::TYPE_SPECTRAL_RESPONSE);
    ASSERT_FALSE(ItemAt(0)->xValues().isEmpty());
    // The editor is destroyed before the graph, the reverse of the usual order, while the graph
    // still holds a computed curve.
    model.reset();
    // The graph's calibration pointer becomes null by itself, without a call to setCal, which is
    // what keeps the update below from reaching a destroyed editor.
    EXPECT_EQ(TheGraph().cal(), nullptr);
    TheGraph().updateData();
    // The update empties the curve instead of leaving the values of a calibration that no longer
    // exists.
    EXPECT_TRUE(ItemAt(0)->xValues().isEmpty());
    EXPECT_FALSE(TheGraph().canAddItem(GraphItem::TYPE_SPECTRAL_RESPONSE));
}

} // namespace
