// The hyper-calibration conversion on its own: the integration time it gives for a temperature
// and a count converts that count back to the temperature, in every scale; the mask and the
// counts without temperature; what it refuses. Its agreement with the model's text is
// hypercal_oracle.py's.
#include "tyx/reduce/HyperCalConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using tyx::reduce::CHyperCalConv;

// The calibration block of the emulated camera's first NUC, at integration time itUs.
bool Load(CHyperCalConv& conv, float itUs, float streamP2 = 0.0f) {
    return conv.SetHyperCal(2, -7.25f, 1.84f, 512.0f, 0.35f, 0.0f, 0.92f, 600, 15800, 278.15f, 423.15f,
                            streamP2, itUs, 75.0);
}

TEST(HyperCalConv, IntegrationTimeOfATemperatureGivesItBack) {
    struct SRow {
        double temp;
        tyx::ETempType type;
        double kelvin;
        double count;
        float streamP2;
    };
    const SRow rows[] = {
        {5.0, tyx::eTempCelsius, 278.15, 8200, 0.0f},         {26.85, tyx::eTempCelsius, 300.0, 1200, 0.0f},
        {150.0, tyx::eTempCelsius, 423.15, 15800, 0.0f},      {350.0, tyx::eTempKelvin, 350.0, 4000, 0.002f},
        {212.0, tyx::eTempFahrenheit, 373.15, 9000, -0.002f}, {540.0, tyx::eTempRankine, 300.0, 3000, 0.0f},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.kelvin);
        CHyperCalConv conv;
        ASSERT_TRUE(Load(conv, 0.0f, row.streamP2));
        float itUs = -1;
        ASSERT_TRUE(conv.TempDLToIT(row.temp, row.type, row.count, itUs));
        EXPECT_GT(itUs, 0.0f);
        ASSERT_TRUE(Load(conv, itUs, row.streamP2));
        std::vector<float> table(65536, -1.0f);
        const auto dl = static_cast<std::uint16_t>(row.count);
        ASSERT_TRUE(conv.DLToTemp(dl, dl, table.data(), nullptr, tyx::eTempKelvin));
        EXPECT_NEAR(table[dl], row.kelvin, 2e-3);
        ASSERT_TRUE(conv.DLToTemp(dl, dl, table.data(), nullptr, row.type));
        EXPECT_NEAR(table[dl], row.temp, 4e-3);
        // Hotter counts, hotter temperatures; a longer time, a cooler one for the same count.
        ASSERT_TRUE(
            conv.DLToTemp(dl, static_cast<std::uint16_t>(dl + 1), table.data(), nullptr, tyx::eTempKelvin));
        EXPECT_GT(table[dl + 1], table[dl]);
        float longer = 0;
        ASSERT_TRUE(conv.TempDLToIT(row.temp + 1.0, row.type, row.count, longer));
        EXPECT_LT(longer, itUs);
    }
}

TEST(HyperCalConv, MaskAndCountsWithoutTemperature) {
    CHyperCalConv conv;
    ASSERT_TRUE(Load(conv, 1200.0f));
    std::vector<float> table(65536, -1.0f);
    std::vector<std::uint8_t> mask(65536, 0);
    mask[2000] = 1;
    ASSERT_TRUE(conv.DLToTemp(0, 65535, table.data(), mask.data(), tyx::eTempCelsius));
    EXPECT_EQ(table[2000], -1.0f);         // masked: untouched
    EXPECT_TRUE(std::isnan(table[512]));   // at the offset: no signal
    EXPECT_TRUE(std::isnan(table[0]));     // below it
    EXPECT_FALSE(std::isnan(table[1999])); // inside
    float it = 7;
    EXPECT_FALSE(conv.TempDLToIT(26.85, tyx::eTempCelsius, 500.0, it));
    EXPECT_EQ(it, 7.0f);
}

TEST(HyperCalConv, Refusals) {
    std::vector<float> table(65536, -1.0f);
    float it = 7;
    CHyperCalConv empty;
    EXPECT_FALSE(empty.DLToTemp(0, 10, table.data(), nullptr, tyx::eTempCelsius));
    EXPECT_FALSE(empty.TempDLToIT(26.85, tyx::eTempCelsius, 8000.0, it));
    CHyperCalConv conv;
    EXPECT_FALSE(Load(conv, -1.0f));
    EXPECT_FALSE(conv.DLToTemp(0, 10, table.data(), nullptr, tyx::eTempCelsius)); // still nothing loaded
    EXPECT_FALSE(conv.SetHyperCal(2, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 100.0f, 0.0));
    ASSERT_TRUE(Load(conv, 1200.0f));
    EXPECT_FALSE(conv.DLToTemp(11, 10, table.data(), nullptr, tyx::eTempCelsius));
    EXPECT_FALSE(conv.DLToTemp(0, 10, nullptr, nullptr, tyx::eTempCelsius));
    EXPECT_EQ(table[0], -1.0f);
    EXPECT_EQ(it, 7.0f);
}

TEST(HyperCalConv, StraightLineReplacesTheModel) {
    // counts = 10 · (K − 200) · t(ms).
    CHyperCalConv conv(tyx::TSharedPtr<const tyx::reduce::IHyperCalModel>(
        new tyx::reduce::CLinearHyperCalModel(0.0, 10.0, 200.0)));
    ASSERT_TRUE(Load(conv, 2000.0f));
    std::vector<float> table(65536);
    ASSERT_TRUE(conv.DLToTemp(0, 2000, table.data(), nullptr, tyx::eTempKelvin));
    EXPECT_FLOAT_EQ(table[0], 200.0f);
    EXPECT_FLOAT_EQ(table[2000], 300.0f);
    float it = 0;
    ASSERT_TRUE(conv.TempDLToIT(26.85, tyx::eTempCelsius, 1000.0, it));
    EXPECT_NEAR(it, 1000.0f, 1e-3);
}

} // namespace
