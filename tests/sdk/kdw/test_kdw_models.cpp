// The model table as its readers walk it: the row layout, the terminating row, and every relation
// between the codes that the SDK, the camera plug-ins and the UI rely on.
#include "kdw/kdwIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The rows up to the terminating row, as a reader that knows only the pointer walks them.
std::vector<const kdwSModelInfo*> Rows() {
    std::vector<const kdwSModelInfo*> rows;
    for (const kdwSModelInfo* row = kdwGetModelInfoTable(); row->modelName; ++row)
        rows.push_back(row);
    return rows;
}

using Band = std::pair<double, double>;

TEST(KdwModels, LayoutOfARow) {
    // Callers read the rows directly; the layout is that of the public record on LP64.
    EXPECT_EQ(offsetof(kdwSModelInfo, filterWheel), 9u);
    EXPECT_EQ(offsetof(kdwSModelInfo, modelName), 16u);
    EXPECT_EQ(offsetof(kdwSModelInfo, partNumber), 32u);
    EXPECT_EQ(offsetof(kdwSModelInfo, bandLow), 40u);
    EXPECT_EQ(sizeof(kdwSModelInfo), 56u);
    EXPECT_EQ(kdwGetModelInfoTable(), gModels);
}

TEST(KdwModels, FiveHundredFiftyFiveRowsAndAnAllZeroEnd) {
    const std::vector<const kdwSModelInfo*> rows = Rows();
    ASSERT_EQ(rows.size(), 555u);
    const kdwSModelInfo& end = gModels[555];
    EXPECT_EQ(&end, rows.back() + 1);
    const unsigned codes[] = {end.boardType,  end.cameraType,      end.detectorType, end.readoutType,
                              end.subtype,    end.pleoraBoardType, end.variant,      end.lowCost,
                              end.automation, end.filterWheel};
    for (unsigned code : codes)
        EXPECT_EQ(code, 0u);
    EXPECT_EQ(end.subtypeName, nullptr);
    EXPECT_EQ(end.partNumber, nullptr);
    EXPECT_EQ(end.bandLow, 0.0);
    EXPECT_EQ(end.bandHigh, 0.0);
}

TEST(KdwModels, TheFirstRow) {
    const kdwSModelInfo& first = gModels[0];
    const unsigned codes[] = {first.boardType,  first.cameraType,      first.detectorType, first.readoutType,
                              first.subtype,    first.pleoraBoardType, first.variant,      first.lowCost,
                              first.automation, first.filterWheel};
    const unsigned expected[] = {2, 11, 1, 10, 4, 1, 0, 1, 0, 0};
    for (std::size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(codes[i], expected[i]) << "field " << i;
    EXPECT_EQ(first.bandLow, 0.9);
    EXPECT_EQ(first.bandHigh, 1.7);
}

TEST(KdwModels, CountsOfTheFlags) {
    unsigned lowCost = 0, automation = 0, filterWheel = 0, coaxpress = 0;
    for (const kdwSModelInfo* row : Rows()) {
        lowCost += row->lowCost;
        automation += row->automation;
        filterWheel += row->filterWheel;
        coaxpress += row->variant;
        EXPECT_LE(row->lowCost, 1u);
        EXPECT_LE(row->automation, 1u);
        EXPECT_LE(row->filterWheel, 1u);
        EXPECT_LE(row->variant, 1u);
    }
    EXPECT_EQ(lowCost, 136u);
    EXPECT_EQ(automation, 72u);
    EXPECT_EQ(filterWheel, 120u);
    EXPECT_EQ(coaxpress, 235u);
}

TEST(KdwModels, CodesBelongTogether) {
    const std::map<unsigned, std::set<unsigned>> cameraTypesOfBoard = {
        {0, {3, 4, 7}}, {1, {3, 4, 13, 14}}, {2, {11, 12}}, {3, {9, 10, 13}}, {4, {16, 17, 20}}};
    const std::map<unsigned, std::set<Band>> bandsOfDetector = {{0, {{3.0, 5.0}, {2.7, 5.7}, {3.2, 3.4}}},
                                                                {1, {{0.9, 1.7}}},
                                                                {2, {{0.4, 1.7}}},
                                                                {6, {{7.5, 10.5}, {7.5, 12.0}}},
                                                                {7, {{7.5, 10.5}}}};
    std::set<std::tuple<unsigned, unsigned, unsigned>> keys;
    std::set<unsigned> cameraTypes;
    unsigned lowestSubtype = 255, highestSubtype = 0;
    for (const kdwSModelInfo* row : Rows()) {
        SCOPED_TRACE(row->modelName);
        ASSERT_TRUE(cameraTypesOfBoard.count(row->boardType));
        EXPECT_TRUE(cameraTypesOfBoard.at(row->boardType).count(row->cameraType));
        ASSERT_TRUE(bandsOfDetector.count(row->detectorType));
        EXPECT_TRUE(bandsOfDetector.at(row->detectorType).count({row->bandLow, row->bandHigh}));
        EXPECT_LE(row->pleoraBoardType, 2u);
        EXPECT_TRUE(keys.insert({row->cameraType, row->subtype, row->pleoraBoardType}).second);
        EXPECT_NE(row->subtypeName, nullptr);
        EXPECT_NE(row->partNumber, nullptr);
        cameraTypes.insert(row->cameraType);
        lowestSubtype = std::min<unsigned>(lowestSubtype, row->subtype);
        highestSubtype = std::max<unsigned>(highestSubtype, row->subtype);
    }
    EXPECT_EQ(cameraTypes, (std::set<unsigned>{3, 4, 7, 9, 10, 11, 12, 13, 14, 16, 17, 20}));
    EXPECT_EQ(lowestSubtype, 0u);
    EXPECT_EQ(highestSubtype, 108u);
}

TEST(KdwModels, RowsOthersRelyOn) {
    std::vector<Band> split;
    std::map<std::pair<unsigned, unsigned>, std::set<unsigned>> boards;
    bool lowCostMollox16 = false;
    for (const kdwSModelInfo* row : Rows()) {
        if (row->cameraType == 11 && row->subtype == 14)
            split.push_back({row->bandLow, row->bandHigh});
        boards[{row->cameraType, row->subtype}].insert(row->boardType);
        lowCostMollox16 = lowCostMollox16 || (row->cameraType == 16 && row->lowCost);
    }
    EXPECT_EQ(split, (std::vector<Band>{{2.7, 5.7}, {3.0, 5.0}, {3.0, 5.0}}));
    // The board types cameras without a board-type setting are taken for.
    const struct {
        unsigned type;
        std::vector<unsigned> subtypes;
        unsigned board;
    } fallbacks[] = {
        {3, {16, 17, 18, 19, 20, 21}, 1},
        {4, {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}, 1},
        {4, {8}, 0},
    };
    for (const auto& fallback : fallbacks)
        for (unsigned subtype : fallback.subtypes)
            EXPECT_EQ(boards[std::make_pair(fallback.type, subtype)], std::set<unsigned>({fallback.board}))
                << fallback.type << "/" << subtype;
    EXPECT_TRUE(lowCostMollox16);
}

} // namespace
