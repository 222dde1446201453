// The registry's symbol values read from the real ROI, object-parameter and frame-information
// models: every statistic and parameter by its number, the emissivity and distance rule by ROI
// type, the field-of-view rule, the frame-information readings and the active document.
#include "MeasFuncFixture.h"

#include <cmath>
#include <set>

namespace {

// Symbols are built by hand here, already resolved to their models, so a failure points to
// GetValue and not to the parsing of an expression.
class Values : public MeasFunc {
protected:
    // The base must run first because it makes the root model on which Doc() creates the document.
    void SetUp() override {
        MeasFunc::SetUp();
        doc = Doc(QStringLiteral("M"));
    }
    // Fills both the document pointer and its id, since a null id would send GetValue to the
    // active document instead. The ROI may be null, which the failure test below relies on.
    SSymbol RoiSymbol(RoiModel* roi, std::uint32_t stat) const {
        SSymbol s;
        s.kind = SSymbol::RoiStatistic;
        s.document = doc;
        s.uuid = doc->uuid();
        s.roiModel = roi;
        s.roiStat = stat;
        return s;
    }
    // The kind is a plain integer so that a test can also pass a number which no kind uses.
    SSymbol DocSymbol(std::uint32_t kind) const {
        SSymbol s;
        s.kind = kind;
        s.document = doc;
        s.uuid = doc->uuid();
        return s;
    }
    // The numeric values all differ, so a statistic read from the wrong field gives a visibly
    // wrong number. Only the field-of-view flag varies between tests.
    static tyx::reduce::CStats Stats(bool fovValid) {
        tyx::reduce::CStats s;
        s.mean = 1.5;
        s.minValue = 2.5;
        s.minPos = {3, 4};
        s.maxValue = 5.5;
        s.maxPos = {6, 7};
        s.sum = 8.5;
        s.stdDev = 9.5;
        s.numPixels = 10;
        s.area = 12.5;
        s.pixelArea = 13.5;
        s.centerX = 16.5f;
        s.centerY = 17.5f;
        s.length = 18.5;
        s.centerValue = 19.5;
        s.fovValid = fovValid;
        return s;
    }
    DocumentModel* doc = nullptr;
};

TEST_F(Values, EveryRoiStatisticReadsItsField) {
    RoiModel* roi = Roi(doc, QStringLiteral("R"));
    // These six settings live on the ROI and not in the statistics record. Without the two use
    // flags, statistics 10 and 11 would give the document's object parameters instead of 0.25 and
    // 11.5.
    roi->setEmissivity(0.25);
    roi->setUseEmissivity(true);
    roi->setDistance(11.5);
    roi->setUseDistance(true);
    roi->setIsothermMin(14.5);
    roi->setIsothermMax(15.5);
    SetStats(doc, roi, Stats(true));
    // The index is the statistic's number: 0 is the mean 1.5, 4 the maximum 5.5, 5 and 6 its
    // position. Numbers 20 and 21 give the centre again, the same 16.5 and 17.5 as 16 and 17.
    const double expected[] = {1.5,  2.5,  3,    4,    5.5,  6,    7,    8.5,  9.5,  10,   0.25,
                               11.5, 12.5, 13.5, 14.5, 15.5, 16.5, 17.5, 18.5, 19.5, 16.5, 17.5};
    // A statistic added without an expected value stops the build here instead of reading past the
    // end of the array.
    static_assert(std::size(expected) == kRoiStatCount);
    for (std::uint32_t stat = 0; stat < kRoiStatCount; ++stat) {
        SCOPED_TRACE(stat);
        SSymbol s = RoiSymbol(roi, stat);
        SMeasVar v;
        ASSERT_TRUE(reg->GetValue(s, v));
        EXPECT_EQ(v, SMeasVar::number(expected[stat]));
    }
    SSymbol beyond = RoiSymbol(roi, kRoiStatCount);
    // Starts as a number so that undefined afterwards proves the failing call wrote it.
    SMeasVar v = SMeasVar::number(1);
    EXPECT_FALSE(reg->GetValue(beyond, v));
    EXPECT_EQ(v, SMeasVar::undefined());
}

TEST_F(Values, AreaPixelAreaAndLengthNeedAFieldOfView) {
    RoiModel* roi = Roi(doc, QStringLiteral("R"));
    SetStats(doc, roi, Stats(false));
    for (std::uint32_t stat = 0; stat < kRoiStatCount; ++stat) {
        SCOPED_TRACE(stat);
        SSymbol s = RoiSymbol(roi, stat);
        SMeasVar v;
        // Area, pixel area and length, by number. The other statistics must still succeed when the
        // field of view is not valid.
        const bool needsFov = stat == 12 || stat == 13 || stat == 18;
        EXPECT_EQ(reg->GetValue(s, v), !needsFov);
    }
}

TEST_F(Values, EmissivityAndDistanceComeFromTheRoiOnlyWhereItsTypeAndFlagAllowIt) {
    // The document holds 0.5 and 2.0 and each ROI 0.25 and 7.0, so the value read tells which of
    // the two it came from.
    doc->objectParameters()->setEmissivity(0.5f);
    doc->objectParameters()->setDistance(2.0f);
    // A rectangle or line with its flags set uses its own values. A rectangle without them falls
    // back to the document, and so do the isotherm and image types even with the flags set.
    struct SCase {
        RoiModel::ETYPE type;
        bool use;
        double emissivity;
        double distance;
    } const cases[] = {
        {RoiModel::RECT, true, 0.25, 7.0},    {RoiModel::RECT, false, 0.5, 2.0},
        {RoiModel::ISOTHERM, true, 0.5, 2.0}, {RoiModel::IMAGE, true, 0.5, 2.0},
        {RoiModel::LINE, true, 0.25, 7.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.type) * 10 + int(c.use));
        RoiModel* roi = doc->rois()->createRoi(c.type);
        roi->setEmissivity(0.25);
        roi->setDistance(7.0);
        roi->setUseEmissivity(c.use);
        roi->setUseDistance(c.use);
        // 10 is the number of the emissivity and 11 that of the distance.
        SSymbol e = RoiSymbol(roi, 10);
        SSymbol d = RoiSymbol(roi, 11);
        SMeasVar v;
        ASSERT_TRUE(reg->GetValue(e, v));
        EXPECT_EQ(v, SMeasVar::number(c.emissivity));
        ASSERT_TRUE(reg->GetValue(d, v));
        EXPECT_EQ(v, SMeasVar::number(c.distance));
    }
}

TEST_F(Values, EveryObjectParameterReadsItsField) {
    ObjectParametersModel* p = doc->objectParameters();
    using Set = void (ObjectParametersModel::*)(float);
    // The order of the setters is the order of the parameter numbers, so entry k is what parameter
    // k must read. The values are exact in binary, hence the float survives the widening to double
    // and compares equal.
    const std::pair<Set, float> fields[] = {
        {&ObjectParametersModel::setEmissivity, 0.5f},
        {&ObjectParametersModel::setDistance, 3.25f},
        {&ObjectParametersModel::setReflectedTemp, 21.5f},
        {&ObjectParametersModel::setAtmosphereTemp, 22.5f},
        {&ObjectParametersModel::setExternalOpticsTemp, 23.5f},
        {&ObjectParametersModel::setExternalOpticsTransmission, 0.75f},
        {&ObjectParametersModel::setAtmosphericTransmission, 0.625f},
        {&ObjectParametersModel::setRelativeHumidity, 0.375f},
    };
    static_assert(std::size(fields) == kObjParamCount);
    // All fields are set before the first is read, so a number mapped to the wrong field returns
    // that field's different value.
    for (const auto& [set, value] : fields)
        (p->*set)(value);
    for (std::uint32_t k = 0; k < kObjParamCount; ++k) {
        SCOPED_TRACE(k);
        SSymbol s = DocSymbol(SSymbol::ObjectParameter);
        s.objParam = k;
        SMeasVar v;
        ASSERT_TRUE(reg->GetValue(s, v));
        EXPECT_EQ(v, SMeasVar::number(double(fields[k].second)));
    }
    SSymbol beyond = DocSymbol(SSymbol::ObjectParameter);
    beyond.objParam = kObjParamCount;
    SMeasVar v = SMeasVar::number(1);
    EXPECT_FALSE(reg->GetValue(beyond, v));
    EXPECT_EQ(v, SMeasVar::undefined());
}

TEST_F(Values, FrameInformationFieldsReadByTheirType) {
    // Type names match in any letter case, and integers follow the C prefixes: "0x10" is 16 and
    // "010" is 8. 4294967296 stays whole as an int but reads false as a bool. Text that does not
    // parse gives 0 or false, and the call still succeeds.
    struct SCase {
        const char* type;
        const char* text;
        SMeasVar value;
    } const cases[] = {
        {"INT", "0x10", SMeasVar::number(16)},      {"int", "010", SMeasVar::number(8)},
        {"int", "-3", SMeasVar::number(-3)},        {"int", "4294967296", SMeasVar::number(4294967296.0)},
        {"int", "junk", SMeasVar::number(0)},       {"bool", "yes", SMeasVar::boolean(true)},
        {"Bool", "Y", SMeasVar::boolean(true)},     {"bool", "N", SMeasVar::boolean(false)},
        {"bool", "2", SMeasVar::boolean(true)},     {"bool", "0", SMeasVar::boolean(false)},
        {"bool", "junk", SMeasVar::boolean(false)}, {"bool", "4294967296", SMeasVar::boolean(false)},
        {"double", "2.5", SMeasVar::number(2.5)},   {"text", "none", SMeasVar::number(0)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        SetFrameInfo(doc, {{QStringLiteral("f"), QString::fromUtf8(c.text), QString::fromUtf8(c.type), {}}});
        SSymbol s = DocSymbol(SSymbol::FrameInfoField);
        s.name = QStringLiteral("f");
        SMeasVar v;
        ASSERT_TRUE(reg->GetValue(s, v));
        EXPECT_EQ(v, c.value);
    }
    SSymbol missing = DocSymbol(SSymbol::FrameInfoField);
    missing.name = QStringLiteral("g");
    // A missing field leaves the output alone, so the 5 survives, unlike a number out of range,
    // which sets it to undefined.
    SMeasVar v = SMeasVar::number(5);
    EXPECT_FALSE(reg->GetValue(missing, v));
    EXPECT_EQ(v, SMeasVar::number(5));
}

TEST_F(Values, ANullDocumentIdTakesTheActiveDocument) {
    DocumentModel* other = Doc(QStringLiteral("O"));
    other->objectParameters()->setDistance(9.0f);
    doc->objectParameters()->setDistance(4.0f);
    root->setActiveDocument(other);
    SSymbol s = DocSymbol(SSymbol::ObjectParameter);
    s.objParam = 1;
    // The pointer still names "M" at this point. The null id overrides it, and GetValue writes the
    // document it chose back into the symbol.
    s.uuid = QUuid();
    SMeasVar v;
    ASSERT_TRUE(reg->GetValue(s, v));
    EXPECT_EQ(v, SMeasVar::number(9.0));
    EXPECT_EQ(s.document, other);
    // With an identity the stored document holds.
    s.uuid = doc->uuid();
    // The first call left the pointer on "O", so it is put back. "O" is still the active document,
    // hence 4 rather than 9 shows that the id decided.
    s.document = doc;
    ASSERT_TRUE(reg->GetValue(s, v));
    EXPECT_EQ(v, SMeasVar::number(4.0));
}

TEST_F(Values, MissingModelsAndUnknownKindsFail) {
    SSymbol noFunction;
    noFunction.kind = SSymbol::FunctionValue;
    SMeasVar v;
    EXPECT_FALSE(reg->GetValue(noFunction, v));
    SSymbol noRoi = RoiSymbol(nullptr, 0);
    EXPECT_FALSE(reg->GetValue(noRoi, v));
    // The id stays set, so the null pointer is not replaced by the active document and the read
    // fails.
    SSymbol noDoc = DocSymbol(SSymbol::ObjectParameter);
    noDoc.document = nullptr;
    EXPECT_FALSE(reg->GetValue(noDoc, v));
    // 9 matches no kind, and the output must then be undefined, not the earlier number.
    SSymbol unknown = DocSymbol(9);
    v = SMeasVar::number(1);
    EXPECT_FALSE(reg->GetValue(unknown, v));
    EXPECT_EQ(v, SMeasVar::undefined());
}

} // namespace
