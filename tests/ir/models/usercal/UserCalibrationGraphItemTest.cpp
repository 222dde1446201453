// Calibration graph curves: the fits sampled at 1000 counts against NumPy, the page points and
// look-up table in °C, Planck curves against Planck's law, the MODTRAN terms with their flags,
// empty fits, default names and the setters' signals.
#include "UsercalGraphFixture.h"
#include "UsercalNumpyPeer.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

using usercaltest::CGraphFixture;
using usercaltest::ExpectRelative;
using usercaltest::GraphItem;
using usercaltest::Json;
using usercaltest::NumpyPeer;

// Both overloads copy into one container type, so that a QList and a TArray can be compared with
// EXPECT_EQ and handed to Json and ExpectRelative alike.
std::vector<double> Values(const QList<double>& list) {
    return {list.begin(), list.end()};
}

std::vector<double> Values(const tyx::TArray<double>& array) {
    return {array.begin(), array.end()};
}

class UserCalibrationGraphItemTest : public CGraphFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because the lines below extend its calibration: pages 0 to
        // 2 are already there, so the page added here gets index 3.
        CGraphFixture::SetUp();
        // Page 3: points measured out of order, so the first and last counts are neither the
        // smallest nor the largest.
        model->addPage();
        // The pairs are {°C, counts}. The first count is 3600 and the last 2400, while the
        // smallest is 1500 and the largest 4800, so a curve that ran from minimum to maximum would
        // be told apart from one that runs from first to last.
        AddPoints(3, {{70.0, 3600.0}, {20.0, 1500.0}, {95.0, 4800.0}, {45.0, 2400.0}});
    }
    // A computed item of the editor's calibration.
    std::unique_ptr<GraphItem> Curve(GraphItem::EITEM_TYPE type, int index = 0) {
        // The settings go in before updateData, which computes the values from them. The result is
        // a snapshot: a test that changes a setting or the calibration afterwards has to call
        // updateData again or make a new item.
        auto item = std::make_unique<GraphItem>();
        item->setCal(model.get());
        item->setType(type);
        item->setIndex(index);
        item->updateData();
        return item;
    }
};

TEST_F(UserCalibrationGraphItemTest, FittedCurvesAgreeWithNumpy) {
    tyx::TArray<double> c, t, lookupRadiance, lookupTemperature;
    ASSERT_TRUE(model->cal().GetCoefficients(3, c));
    ASSERT_TRUE(model->cal().GetTempCoefficients(3, t));
    ASSERT_TRUE(model->cal().GetLookup(3, lookupRadiance, lookupTemperature));
    const auto radiance = Curve(GraphItem::TYPE_COUNTS_VS_RADIANCE_FIT, 3);
    const auto temperature = Curve(GraphItem::TYPE_COUNTS_VS_TEMPERATURE_FIT, 3);
    const auto lookup = Curve(GraphItem::TYPE_COUNTS_VS_TEMPERATURE_LOOKUP, 3);
    // The grid runs downwards, from the first measured count to the last: 1000 samples from 3600
    // to 2400, a step of -1200/999, or about -1.2 counts.
    QJsonObject sampled{{"start", 3600.0}, {"end", 2400.0}, {"n", 1000}, {"offset", 0.0}};
    QJsonArray curves;
    sampled["chain"] = QJsonArray{Json(Values(c))};
    // The array keeps its own copy of the object, so changing "chain" and "offset" below leaves
    // this first curve as it is.
    curves.append(sampled);
    // The temperature fit takes radiance, not counts, so the counts pass through the radiance
    // polynomial first and its result through the temperature polynomial. The offset then turns
    // kelvin into °C.
    sampled["chain"] = QJsonArray{Json(Values(c)), Json(Values(t))};
    sampled["offset"] = -273.15;
    curves.append(sampled);
    // The table is interpolated at the radiances of the item's own radiance curve. Those are
    // compared with NumPy below as well, so an error in them can't hide behind a matching look-up.
    QJsonObject table{{"xp", Json(Values(lookupRadiance))},
                      {"fp", Json(Values(lookupTemperature))},
                      {"x", Json(Values(radiance->yValues()))}};
    NumpyPeer numpy;
    const QJsonObject answer = numpy.Ask({{"curves", curves}, {"interp", QJsonArray{table}}});
    const QJsonArray theirs = answer["curves"].toArray();
    ASSERT_EQ(theirs.size(), 2);
    // All three curves share one counts grid, so the x values of the first NumPy curve serve for
    // each. The end points are compared exactly, the samples between them within 1e-12.
    for (const GraphItem* item : {radiance.get(), temperature.get(), lookup.get()}) {
        ASSERT_EQ(item->xValues().size(), GraphItem::kFitSamples);
        EXPECT_EQ(item->xValues().front(), 3600.0);
        EXPECT_EQ(item->xValues().back(), 2400.0);
        ExpectRelative(Values(item->xValues()), theirs[0].toObject()["x"].toArray(), 1e-12, "counts");
    }
    ExpectRelative(Values(radiance->yValues()), theirs[0].toObject()["y"].toArray(), 1e-9, "radiance fit");
    ExpectRelative(Values(temperature->yValues()), theirs[1].toObject()["y"].toArray(), 1e-9,
                   "temperature fit");
    // The look-up answers kelvin; the curve shows °C.
    const QJsonArray kelvin = answer["interp"].toArray()[0].toArray();
    // Equal sizes are asserted first, because the loop indexes both lists with one counter.
    ASSERT_EQ(kelvin.size(), lookup->yValues().size());
    for (int i = 0; i < kelvin.size(); ++i)
        EXPECT_NEAR(lookup->yValues()[i], kelvin[i].toDouble() - 273.15, 1e-6) << i;
}

TEST_F(UserCalibrationGraphItemTest, PagePointsAndTheLookupTableShowCelsius) {
    const auto page = model->cal().page(3);
    std::vector<double> radiance;
    // Radiances are read from the page in its stored order, to be compared without a tolerance:
    // the curve has to pass them on unchanged.
    for (unsigned i = 0; i < page->pointCount(); ++i)
        radiance.push_back(page->point(i)->radiance);
    const auto countsRadiance = Curve(GraphItem::TYPE_COUNTS_VS_RADIANCE, 3);
    // The counts keep the order of measurement. Sorting them would part them from the y values,
    // which are matched by position.
    EXPECT_EQ(countsRadiance->xValues(), (QList<double>{3600.0, 1500.0, 4800.0, 2400.0}));
    EXPECT_EQ(Values(countsRadiance->yValues()), radiance);
    const auto countsTemperature = Curve(GraphItem::TYPE_COUNTS_VS_TEMPERATURE, 3);
    // These are the temperatures given to AddPoints in SetUp, in the same order. The small
    // tolerance leaves room for rounding in unit conversion.
    const double celsius[] = {70.0, 20.0, 95.0, 45.0};
    ASSERT_EQ(countsTemperature->yValues().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(countsTemperature->yValues()[i], celsius[i], 1e-9) << i;

    const auto table = Curve(GraphItem::TYPE_RADIANCE_VS_TEMPERATURE, 3);
    const auto fit = Curve(GraphItem::TYPE_RADIANCE_VS_TEMPERATURE_FIT, 3);
    // An empty table would let the loops below pass without checking anything, so a minimum size
    // is asserted first.
    ASSERT_GT(page->lookupRadiance.size(), 10u);
    EXPECT_EQ(Values(table->xValues()), Values(page->lookupRadiance));
    // The fit is evaluated at the table's radiances, so both curves can be compared point by point
    // over the same x values.
    EXPECT_EQ(fit->xValues(), table->xValues());
    ASSERT_EQ(table->yValues().size(), qsizetype(page->lookupTemperature.size()));
    ASSERT_EQ(fit->yValues().size(), table->yValues().size());
    for (int i = 0; i < table->yValues().size(); ++i)
        EXPECT_NEAR(table->yValues()[i], page->lookupTemperature[i] - 273.15, 1e-9) << i;
    // The temperature fit at the table's radiances, in °C.
    tyx::TArray<double> t;
    ASSERT_TRUE(model->cal().GetTempCoefficients(3, t));
    // Here x is listed outright instead of being given as a start, an end and a count, because the
    // table's radiances set the sample points. They are radiances already, so one polynomial is
    // enough.
    const QJsonObject curve{{"x", Json(Values(page->lookupRadiance))},
                            {"chain", QJsonArray{Json(Values(t))}},
                            {"offset", -273.15}};
    NumpyPeer numpy;
    const QJsonArray theirs = numpy.Ask({{"curves", QJsonArray{curve}}})["curves"].toArray();
    ASSERT_EQ(theirs.size(), 1);
    const QJsonArray y = theirs[0].toObject()["y"].toArray();
    ASSERT_EQ(y.size(), fit->yValues().size());
    for (int i = 0; i < y.size(); ++i)
        EXPECT_NEAR(fit->yValues()[i], y[i].toDouble(), 1e-7) << i;
}

TEST_F(UserCalibrationGraphItemTest, PlanckCurvesFollowPlancksLawAtTheirCelsiusTemperature) {
    // Curve computes the item once with its default temperature and emissivity, so updateData has
    // to run again after the two setters for the values to match them.
    auto planck = Curve(GraphItem::TYPE_PLANCK);
    planck->setTemperature(30.0);
    planck->setEmissivity(0.5);
    planck->updateData();
    ASSERT_GT(planck->xValues().size(), 100);
    for (int i = 0; i < planck->xValues().size(); ++i) {
        // The x value is a wavelength in µm, and 30 °C enters the law as 303.15 K. At 10 µm the
        // exponent is 14387.7688 / 3031.5, about 4.746, expm1 gives about 114.1, and half of
        // 0.1191 divided by that is about 5.2e-4.
        const double l = planck->xValues()[i];
        // W/(sr·cm²·µm): 2hc² = 1.191042972e4 W·µm⁴/(sr·cm²), hc/k = 14387.7688 µm·K.
        const double expected = 0.5 * 1.191042972e4 / std::pow(l, 5) / std::expm1(14387.7688 / (l * 303.15));
        EXPECT_NEAR(planck->yValues()[i], expected, 1e-6 * expected) << l;
    }
    auto final = Curve(GraphItem::TYPE_PLANCK_FINAL);
    final->setTemperature(30.0);
    final->setEmissivity(0.5);
    final->updateData();
    const auto response = Curve(GraphItem::TYPE_SPECTRAL_RESPONSE_FINAL);
    // The final curve is the plain Planck curve times the final response, sample by sample. That
    // product makes sense only on a common wavelength grid, so all three grids are asserted equal
    // before the loop multiplies by index.
    ASSERT_EQ(final->xValues(), planck->xValues());
    ASSERT_EQ(response->xValues(), planck->xValues());
    for (int i = 0; i < final->yValues().size(); ++i)
        EXPECT_NEAR(final->yValues()[i], planck->yValues()[i] * response->yValues()[i], 1e-12) << i;
}

TEST_F(UserCalibrationGraphItemTest, ModtranTermsReadNeutralWithTheirFlagsOff) {
    // As the expected values below show, the columns are wavelength, total transmission and path
    // radiance.
    const std::string path = WriteFile("atmosphere.txt", "8.0 0.9 0.001\n10.0 0.8 0.002\n12.0 0.7 0.003\n");
    ASSERT_EQ(model->cal().SetModtranFile(path, 3), tyx::CRCalFile::Okay);
    // Neutral means a transmission of 1, which as a factor changes nothing, and a path radiance of
    // 0, which as a term adds nothing. The last case sets both flags, so both columns come
    // through.
    const struct {
        std::uint32_t flags;
        QList<double> trans, thermal;
    } cases[] = {
        {0, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}},
        {tyx::CRCalFile::ModtranTotalTrans, {0.9, 0.8, 0.7}, {0.0, 0.0, 0.0}},
        {tyx::CRCalFile::ModtranPathThermal, {1.0, 1.0, 1.0}, {0.001, 0.002, 0.003}},
        {3, {0.9, 0.8, 0.7}, {0.001, 0.002, 0.003}},
    };
    // The file stays loaded throughout and the flags alone decide what the curves read. The items
    // are made after SetModtranFlags because they take their values when computed; the wavelengths
    // stay the same even with both terms off.
    for (const auto& c : cases) {
        model->cal().SetModtranFlags(c.flags);
        const auto trans = Curve(GraphItem::TYPE_MODTRAN_TOTAL_TRANS);
        const auto thermal = Curve(GraphItem::TYPE_MODTRAN_PATH_TERMAL);
        EXPECT_EQ(trans->xValues(), (QList<double>{8.0, 10.0, 12.0})) << c.flags;
        EXPECT_EQ(trans->yValues(), c.trans) << c.flags;
        EXPECT_EQ(thermal->xValues(), trans->xValues()) << c.flags;
        EXPECT_EQ(thermal->yValues(), c.thermal) << c.flags;
    }
}

TEST_F(UserCalibrationGraphItemTest, PageCurvesOfAMissingOrEmptyPageHaveNoPoints) {
    model->addPage(); // page 4, no measurements
    // Page 4 exists but holds no points, 5 lies past the last page and -1 before the first.
    for (int index : {4, 5, -1}) {
        // The loop counts through the enum, so it relies on the page curve types being
        // consecutive, 2 to 8. A type inserted between them would be tested here too.
        for (int type = GraphItem::TYPE_COUNTS_VS_RADIANCE;
             type <= GraphItem::TYPE_COUNTS_VS_TEMPERATURE_LOOKUP; ++type) {
            if (index == 4 && (type == GraphItem::TYPE_RADIANCE_VS_TEMPERATURE ||
                               type == GraphItem::TYPE_RADIANCE_VS_TEMPERATURE_FIT))
                continue; // the look-up table of an empty page still spans its settings
            const auto item = Curve(static_cast<GraphItem::EITEM_TYPE>(type), index);
            EXPECT_TRUE(item->xValues().isEmpty()) << type << " page " << index;
            EXPECT_TRUE(item->yValues().isEmpty()) << type << " page " << index;
            // The buffer behind the values is checked as well, since that is what a graph view
            // draws from.
            EXPECT_EQ(item->xAxisData()->size(), 0u);
        }
    }
    // Refreshing empties what an item showed before.
    auto item = Curve(GraphItem::TYPE_COUNTS_VS_RADIANCE_FIT, 3);
    ASSERT_EQ(item->xValues().size(), GraphItem::kFitSamples);
    // The spy is attached after the item was first computed, so the single signal counted below
    // comes from the refresh that empties the curve. Without that signal a view would go on
    // showing the old 1000 points.
    QSignalSpy updated(item->xAxisData(), &QtTypedBuffer::updated);
    item->setIndex(4);
    item->updateData();
    EXPECT_TRUE(item->xValues().isEmpty());
    EXPECT_EQ(updated.count(), 1);
    // The fixture's calibration has additional responses 0 and 1, so index 7 finds none.
    const auto missing = Curve(GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 7);
    EXPECT_TRUE(missing->xValues().isEmpty());
}

TEST_F(UserCalibrationGraphItemTest, DefaultNamesByType) {
    // The type is a plain int so that the table can hold 42, which is no enumerator. Temperatures
    // are shown with one decimal and emissivities with two, so -12.04 reads -12.0 and 0.5 reads
    // 0.50. Page curves end in PS and their index, and an additional response takes the name
    // stored in the calibration, or an empty one when the index has no response.
    const struct {
        int type;
        int index;
        double temperature;
        double emissivity;
        const char* name;
    } cases[] = {
        {GraphItem::TYPE_PLANCK, 0, 30.0, 1.0, "Planck (30.0C 1.00)"},
        {GraphItem::TYPE_PLANCK_FINAL, 0, -12.04, 0.5, "Planck (Final -12.0C 0.50)"},
        {GraphItem::TYPE_COUNTS_VS_TEMPERATURE_FIT, 3, 30.0, 1.0, "Counts vs. Temperature (Fit) PS3"},
        {GraphItem::TYPE_RADIANCE_VS_TEMPERATURE, 0, 30.0, 1.0, "Radiance vs. Temperature PS0"},
        {GraphItem::TYPE_SPECTRAL_RESPONSE_FINAL, 0, 30.0, 1.0, "Spectral Response (Final)"},
        {GraphItem::TYPE_MODTRAN_TOTAL_TRANS, 0, 30.0, 1.0, "Total Transmission"},
        {GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 1, 30.0, 1.0, "filterB"},
        {GraphItem::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, 9, 30.0, 1.0, ""},
        {42, 0, 30.0, 1.0, "Unknown axis name"},
    };
    for (const auto& c : cases) {
        // The name is worked out from the settings and the calibration, so updateData isn't needed
        // here.
        GraphItem item;
        item.setCal(model.get());
        item.setType(static_cast<GraphItem::EITEM_TYPE>(c.type));
        item.setIndex(c.index);
        item.setTemperature(c.temperature);
        item.setEmissivity(c.emissivity);
        EXPECT_EQ(item.defaultName(), c.name) << c.type;
    }
}

TEST_F(UserCalibrationGraphItemTest, SetTypeKeepsTheAxesOfTheType) {
    // The steps build on each other: the signal counts are relative to the axes the previous step
    // left. From counts/temperature to counts/radiance only Y changes, hence 0 and 1. The unknown
    // type 42 falls back to counts/radiance, and coming from microns/radiance that changes X
    // alone.
    const struct {
        int type;
        GraphItem::EAXIS_TYPE x, y;
        int xSignals, ySignals;
    } steps[] = {
        {GraphItem::TYPE_COUNTS_VS_TEMPERATURE, GraphItem::AXIS_COUNTS, GraphItem::AXIS_TEMPERATURE, 1, 1},
        {GraphItem::TYPE_COUNTS_VS_RADIANCE_FIT, GraphItem::AXIS_COUNTS, GraphItem::AXIS_RADIANCE, 0, 1},
        {GraphItem::TYPE_RADIANCE_VS_TEMPERATURE_FIT, GraphItem::AXIS_RADIANCE, GraphItem::AXIS_TEMPERATURE,
         1, 1},
        {GraphItem::TYPE_MODTRAN_TOTAL_TRANS, GraphItem::AXIS_MICRONS, GraphItem::AXIS_NORMALIZED, 1, 1},
        {GraphItem::TYPE_MODTRAN_PATH_TERMAL, GraphItem::AXIS_MICRONS, GraphItem::AXIS_RADIANCE, 0, 1},
        {42, GraphItem::AXIS_COUNTS, GraphItem::AXIS_RADIANCE, 1, 0},
    };
    GraphItem item;
    for (const auto& s : steps) {
        // New spies at each step start from zero, so the counts belong to this one setType call.
        QSignalSpy type(&item, &GraphItem::typeChanged), x(&item, &GraphItem::xAxisTypeChanged),
            y(&item, &GraphItem::yAxisTypeChanged);
        item.setType(static_cast<GraphItem::EITEM_TYPE>(s.type));
        EXPECT_EQ(type.count(), 1) << s.type;
        EXPECT_EQ(item.xAxisType(), s.x) << s.type;
        EXPECT_EQ(item.yAxisType(), s.y) << s.type;
        EXPECT_EQ(x.count(), s.xSignals) << s.type;
        EXPECT_EQ(y.count(), s.ySignals) << s.type;
    }
}

TEST_F(UserCalibrationGraphItemTest, SettersSignalChangesAndNaNAlwaysCounts) {
    GraphItem item;
    // The first value of the temperature, emissivity and index loops equals the item's default, so
    // it must stay silent, as must a repeated value.
    QSignalSpy temperature(&item, &GraphItem::temperatureChanged),
        emissivity(&item, &GraphItem::emissivityChanged), index(&item, &GraphItem::indexChanged),
        name(&item, &GraphItem::nameChanged);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three signals are expected: for 31 and for both NaNs. NaN compares unequal to itself, so
    // setting it twice counts as two changes.
    for (double v : {30.0, 31.0, 31.0, nan, nan})
        item.setTemperature(v);
    for (double v : {1.0, 0.9, nan})
        item.setEmissivity(v);
    for (int v : {0, 2, 2})
        item.setIndex(v);
    for (const char* v : {"", "a", "a"})
        item.setName(v);
    EXPECT_EQ(temperature.count(), 3);
    EXPECT_EQ(emissivity.count(), 2);
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(name.count(), 1);
}

} // namespace
