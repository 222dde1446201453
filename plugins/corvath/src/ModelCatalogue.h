#pragma once
// The model designations of the Corvath platform's cameras, in one place: the camera types'
// display names, model lists, hardware-type lists and model icons, and the model tables of the
// Tessil and HalvikSeries controllers, which share their rows with the detection lists. The
// designations are this product line's own; the lists keep the forms, counts and orders that
// detection and connection rely on:
//
// - A model row is tried with tyx::CString::Contains in list order and the first row whose
//   pattern the product name contains wins, so a pattern that contains another stands before it
//   (the Tessil rows 2 before 6 and 5 before 7, the DruvoSeries rows 1 before 7 and 3 before 10,
//   the HalvikSeries "sc" models before their plain forms).
// - The Tessil controller's rows 1 to 11 and 13 to 16 are the Tessil camera type's 15 rows; its
//   row 12 is the gas-imaging family's name prefix, the Hollex pattern.
// - The HalvikSeries camera type's five rows are rows of the HalvikSeries controller's 24, and
//   its display name joins them.
#include <cstdint>

namespace tyx::cam::catalogue {

// A detection row: the pattern searched for in the product name and the model text a match gives.
struct SModelRow {
    const char* pattern;
    const char* model;
};

// The model class of a Tessil camera: 0 and 2 the two automation generations, 1 the scientific
// line, 3 the gas-imaging family.
struct STessilControllerRow {
    const char* pattern;
    const char* model;
    std::uint8_t modelClass;
    // Tried only while automation cameras are enabled (the camera type's last four rows).
    bool automationOnly;
};

// The HalvikSeries controller's rows: a product-name pattern (or, for the first five, a
// hardware-type code compared whole) and what it selects.
struct SHalvikRow {
    const char* pattern;
    std::uint32_t modelCode;
};

// clang-format off
// Tessil: rows 1 to 4 a letter, three digits and a lower-case suffix; row 5 a variant name of
// row 6's model; rows 6 and 7 a letter and three digits; rows 8 to 11 two letters and three
// digits; rows 12 to 15 a letter and three digits, automation models.
inline constexpr const char kTessil1[] = "J417kt";
inline constexpr const char kTessil2[] = "J352kt";
inline constexpr const char kTessil3[] = "W318kt";
inline constexpr const char kTessil4[] = "W526kt";
inline constexpr const char kTessil5[] = "J365R";
inline constexpr const char kTessil6[] = "J352";
inline constexpr const char kTessil7[] = "J365";
inline constexpr const char kTessil8[] = "JW210";
inline constexpr const char kTessil9[] = "JW340";
inline constexpr const char kTessil10[] = "JX215";
inline constexpr const char kTessil11[] = "JX420";
inline constexpr const char kTessil12[] = "Y204";
inline constexpr const char kTessil13[] = "Y308";
inline constexpr const char kTessil14[] = "Y312";
inline constexpr const char kTessil15[] = "Y416";

// The gas-imaging family's name prefix: four letters, a blank, two capital letters.
inline constexpr const char kHollexPattern[] = "Holx VG";
inline constexpr const char kHollexModel[] = "Hollex";

inline constexpr SModelRow kTessilModels[] = {
    {kTessil1, kTessil1}, {kTessil2, kTessil2}, {kTessil3, kTessil3}, {kTessil4, kTessil4},
    {kTessil5, kTessil6}, {kTessil6, kTessil6}, {kTessil7, kTessil7}, {kTessil8, kTessil8},
    {kTessil9, kTessil9}, {kTessil10, kTessil10}, {kTessil11, kTessil11}, {kTessil12, kTessil12},
    {kTessil13, kTessil13}, {kTessil14, kTessil14}, {kTessil15, kTessil15},
};
// Rows of kTessilModels from this index on are tried only while automation cameras are enabled.
inline constexpr int kTessilAutomationRows = 11;

inline constexpr STessilControllerRow kTessilControllerModels[] = {
    {kTessil1, kTessil1, 0, false},   {kTessil2, kTessil2, 0, false},   {kTessil3, kTessil3, 2, false},
    {kTessil4, kTessil4, 2, false},   {kTessil5, kTessil6, 0, false},   {kTessil6, kTessil6, 0, false},
    {kTessil7, kTessil7, 1, false},   {kTessil8, kTessil8, 1, false},   {kTessil9, kTessil9, 0, false},
    {kTessil10, kTessil10, 2, false}, {kTessil11, kTessil11, 2, false}, {kHollexPattern, kHollexModel, 3, false},
    {kTessil12, kTessil12, 1, true},  {kTessil13, kTessil13, 1, true},  {kTessil14, kTessil14, 0, true},
    {kTessil15, kTessil15, 2, true},
};
// The row of the gas-imaging prefix in the controller's table (0-based).
inline constexpr int kTessilControllerHollexRow = 11;
inline constexpr const char kTessilDisplayName[] = "JK/JW/JX";

// Quelm: the display name has a placeholder 'x' for the digit that varies between models.
inline constexpr const char kQuelmModelText[] = "VURK Quelm";
inline constexpr const char kQuelmPattern[] = "QL-8600";
inline constexpr const char kQuelmDisplayName[] = "QL-8x00";
inline constexpr const char kQuelmHardwareType[] = "Q8";

// NurvoSeries: a letter and a digit each; the display name is the maker's name and the series.
inline constexpr const char kNurvo1[] = "N2";
inline constexpr const char kNurvo2[] = "N4";
inline constexpr SModelRow kNurvoModels[] = {{kNurvo1, kNurvo1}, {kNurvo2, kNurvo2}};
inline constexpr const char kNurvoDisplayName[] = "VURK NV";

// PextalSeries: the third known code shows its model's image.
inline constexpr const char kPextalHardware1[] = "R3";
inline constexpr const char kPextalHardware2[] = "R6";
inline constexpr const char kPextalHardware3[] = "R4B";
inline constexpr const char* const kPextalHardwareTypes[] = {kPextalHardware1, kPextalHardware2, kPextalHardware3};
inline constexpr const char kPextalModelIcon[] = "PextalSeries-R4B";
inline constexpr const char kPextal1[] = "P5";
inline constexpr const char kPextal2[] = "P7";
inline constexpr SModelRow kPextalModels[] = {{kPextal1, kPextal1}, {kPextal2, kPextal2}};
inline constexpr const char kPextalDisplayName[] = "PK/PL/PM";

// DruvoSeries: rows 1 to 4 a letter, three digits and a lower-case suffix, rows 5 to 11 a letter
// and three digits; the third known code shows the gas-imaging camera's image.
inline constexpr const char kDruvoHardware1[] = "D1";
inline constexpr const char kDruvoHardware2[] = "D2";
inline constexpr const char kDruvoHardware3[] = "D5";
inline constexpr const char* const kDruvoHardwareTypes[] = {kDruvoHardware1, kDruvoHardware2, kDruvoHardware3};
inline constexpr const char kDruvoModelIcon[] = "Hollex";
inline constexpr const char* const kDruvoPatterns[] = {"D520vx", "D540vx", "D610vx", "D650vx", "D410", "D430",
                                                        "D520",   "D560",   "D580",   "D610",   "D640"};
inline constexpr SModelRow kDruvoModels[] = {
    {kDruvoPatterns[0], kDruvoPatterns[0]}, {kDruvoPatterns[1], kDruvoPatterns[1]},
    {kDruvoPatterns[2], kDruvoPatterns[2]}, {kDruvoPatterns[3], kDruvoPatterns[3]},
    {kDruvoPatterns[4], kDruvoPatterns[4]}, {kDruvoPatterns[5], kDruvoPatterns[5]},
    {kDruvoPatterns[6], kDruvoPatterns[6]}, {kDruvoPatterns[7], kDruvoPatterns[7]},
    {kDruvoPatterns[8], kDruvoPatterns[8]}, {kDruvoPatterns[9], kDruvoPatterns[9]},
    {kDruvoPatterns[10], kDruvoPatterns[10]},
};
inline constexpr const char kDruvoDisplayName[] = "D410/D520/D610/D640";

// HalvikSeries controller: five hardware-type codes compared first, then 24 product-name patterns of four forms
// (a capital letter and three digits, the same with "sc", a lower-case letter and two digits, a
// capital letter and a digit); the last four are the NurvoSeries and PextalSeries models.
// The five codes are those of the PextalSeries (the first its older models, the last its model
// with an image of its own) and the DruvoSeries.
inline constexpr SHalvikRow kHalvikHardwareTypes[] = {
    {kPextalHardware1, 18}, {kDruvoHardware1, 19}, {kDruvoHardware2, 20}, {kDruvoHardware3, 22}, {kPextalHardware3, 21},
};
inline constexpr const char kHalvik6[] = "H610";
inline constexpr const char kHalvik7[] = "H630";
inline constexpr const char kHalvik8[] = "H310";
inline constexpr const char kHalvik10[] = "H350";
inline constexpr const char kHalvik17[] = "H690";
inline constexpr SHalvikRow kHalvikControllerModels[] = {
    {"H120", 1},    {"H140", 2},    {"H220", 3},   {"H240", 4},   {"H260", 5},    {kHalvik6, 9},
    {kHalvik7, 10}, {kHalvik8, 6},  {"H315", 6},   {kHalvik10, 7}, {"H370sc", 8}, {"H390sc", 8},
    {"H390", 8},    {"H650sc", 11}, {"H680sc", 11}, {"H680", 11}, {kHalvik17, 11}, {"k12", 12},
    {"k14", 13},    {"k18", 14},    {kNurvo1, 15}, {kNurvo2, 15}, {kPextal1, 16}, {kPextal2, 17},
};
// HalvikSeries camera type: five of the controller's models; its display name joins them.
inline constexpr SModelRow kHalvikModels[] = {
    {kHalvik6, kHalvik6}, {kHalvik7, kHalvik7}, {kHalvik8, kHalvik8}, {kHalvik10, kHalvik10}, {kHalvik17, kHalvik17},
};
inline constexpr const char kHalvikDisplayName[] = "H610/H630/H310/H350/H690";
// The controller's identity before a product name is read: the model of its second row.
inline constexpr int kHalvikSeedRow = 1;

// Sirrak: the second known code shows its model's image instead of the family's default.
inline constexpr const char kSirrakHardware1[] = "S4";
inline constexpr const char kSirrakHardware2[] = "S6";
inline constexpr const char kSirrakHardware3[] = "S8";
inline constexpr const char* const kSirrakHardwareTypes[] = {kSirrakHardware1, kSirrakHardware2, kSirrakHardware3};
inline constexpr const char kSirrakIcon[] = "Sirrak-S4";
inline constexpr const char kSirrakModelIcon[] = "Sirrak-S6";
inline constexpr const char kSirrakDisplayName[] = "SR/SK/SV/SQ";
// clang-format on

} // namespace tyx::cam::catalogue
