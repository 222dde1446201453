// The worker-side evaluation context over hand-made reduce objects and ROI records: every kind of
// symbol, the evaluation list in dependency order and a reference that no record answers.
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Units.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// An ROI record shared as the compiler shares it with a symbol.
SRoiRef MakeRoi(tyx::reduce::ERoiType type, bool ownEmissivity, bool fovValid) {
    auto roi = std::make_shared<tyx::reduce::SRoi>();
    roi->type = type;
    roi->useEmissivity = ownEmissivity;
    roi->emissivity = 0.5;
    roi->stats.mean = 42.0;
    roi->stats.area = 3.0;
    roi->stats.fovValid = fovValid;
    // The isotherm limits are indexed by isotherm unit, not by data unit, so the index has to go
    // through DataUnitToIsothermUnit. The two entries differ (20 in degrees, 1000 in counts),
    // which lets a case tell which unit was read.
    const unsigned celsius = tyx::reduce::DataUnitToIsothermUnit(tyx::unitTemperatureUser, tyx::eTempCelsius);
    const unsigned counts = tyx::reduce::DataUnitToIsothermUnit(tyx::unitCounts, tyx::eTempCelsius);
    roi->isoMin[celsius] = 20.0;
    roi->isoMin[counts] = 1000.0;
    return roi;
}

// Writes field to both roiStat and objParam, since the kind decides which of them is read. The
// slot and the document keep their defaults, so a caller with more than one cell in its table sets
// the slot itself.
SSymbol Symbol(std::uint32_t kind, std::uint32_t field = 0, SRoiRef roi = {}, QString name = {}) {
    SSymbol s;
    s.kind = kind;
    s.roiStat = field;
    s.objParam = field;
    s.roi = std::move(roi);
    s.name = std::move(name);
    return s;
}

TEST(WorkerMeasFuncContext, ReadsEverySymbolKindFromTheDocumentsReduceObjects) {
    struct Case {
        const char* name;
        SSymbol symbol;
        // Whether the frame gets an object-parameter record and a frame-information record;
        // leaving one out makes the reads that depend on it fail.
        bool withParameters, withInfo;
        tyx::EUnit unit;
        bool ok;
        // A failed read has two outcomes: nullopt expects the old value to stay, while undefined()
        // expects it to be overwritten, as for a statistic, parameter or kind outside the known
        // range.
        std::optional<SMeasVar> value; // none: the value is left as it was
    };
    // Both ROIs have their own emissivity of 0.5 switched on, yet the isotherm is expected to take
    // the frame's 0.25, so for it the type decides and not useEmissivity. The isotherm alone has a
    // valid field of view, which the area needs.
    const SRoiRef rect = MakeRoi(tyx::reduce::ROI_RECT, true, false);
    const SRoiRef isotherm = MakeRoi(tyx::reduce::ROI_ISOTHERM, true, true);
    // A number that none of the cases reads, so an untouched value can be told from a written one.
    const SMeasVar kept = SMeasVar::number(-7.0);
    SSymbol indexed = Symbol(SSymbol::FunctionValue);
    indexed.functionIndex = 0;
    SSymbol unindexed = Symbol(SSymbol::FunctionValue);
    unindexed.functionIndex = kNoFunctionIndex;
    // The rows use raw field numbers: 0 is the mean, 10 the emissivity, 12 the area and 14 the
    // isotherm minimum of an ROI, and 2 the reflected temperature of the object parameters.
    // Renumbering either set means changing these rows too.
    const Case cases[] = {
        {"function by its record", indexed, false, false, tyx::unitCounts, true, SMeasVar::number(5.0)},
        {"function without a record", unindexed, false, false, tyx::unitCounts, false, std::nullopt},
        {"ROI without a record", Symbol(SSymbol::RoiStatistic, 0), true, true, tyx::unitCounts, false,
         std::nullopt},
        {"ROI mean", Symbol(SSymbol::RoiStatistic, 0, rect), false, false, tyx::unitCounts, true,
         SMeasVar::number(42.0)},
        {"ROI's own emissivity", Symbol(SSymbol::RoiStatistic, 10, rect), false, false, tyx::unitCounts, true,
         SMeasVar::number(0.5)},
        {"isotherm emissivity from the frame", Symbol(SSymbol::RoiStatistic, 10, isotherm), true, false,
         tyx::unitCounts, true, SMeasVar::number(0.25)},
        {"isotherm emissivity without object parameters", Symbol(SSymbol::RoiStatistic, 10, isotherm), false,
         false, tyx::unitCounts, false, std::nullopt},
        {"area without a field of view", Symbol(SSymbol::RoiStatistic, 12, rect), true, true, tyx::unitCounts,
         false, std::nullopt},
        {"area with one", Symbol(SSymbol::RoiStatistic, 12, isotherm), true, true, tyx::unitCounts, true,
         SMeasVar::number(3.0)},
        {"isotherm minimum in counts", Symbol(SSymbol::RoiStatistic, 14, isotherm), false, false,
         tyx::unitCounts, true, SMeasVar::number(1000.0)},
        {"isotherm minimum in degrees", Symbol(SSymbol::RoiStatistic, 14, isotherm), false, false,
         tyx::unitTemperatureUser, true, SMeasVar::number(20.0)},
        {"statistic past the last", Symbol(SSymbol::RoiStatistic, 22, rect), true, true, tyx::unitCounts,
         false, SMeasVar::undefined()},
        {"no object-parameter record", Symbol(SSymbol::ObjectParameter, 0), false, true, tyx::unitCounts,
         false, std::nullopt},
        {"reflected temperature", Symbol(SSymbol::ObjectParameter, 2), true, false, tyx::unitCounts, true,
         SMeasVar::number(double(300.5f))},
        {"parameter past the last", Symbol(SSymbol::ObjectParameter, 8), true, false, tyx::unitCounts, false,
         SMeasVar::undefined()},
        {"frame information of another preset",
         Symbol(SSymbol::FrameInfoField, 0, {}, QStringLiteral("Counter")), false, false, tyx::unitCounts,
         false, std::nullopt},
        {"unknown field", Symbol(SSymbol::FrameInfoField, 0, {}, QStringLiteral("None")), false, true,
         tyx::unitCounts, false, std::nullopt},
        {"int field with its base prefix", Symbol(SSymbol::FrameInfoField, 0, {}, QStringLiteral("Counter")),
         false, true, tyx::unitCounts, true, SMeasVar::number(-16.0)},
        {"bool field", Symbol(SSymbol::FrameInfoField, 0, {}, QStringLiteral("Trigger")), false, true,
         tyx::unitCounts, true, SMeasVar::boolean(true)},
        {"other field as a number", Symbol(SSymbol::FrameInfoField, 0, {}, QStringLiteral("Gain")), false,
         true, tyx::unitCounts, true, SMeasVar::number(2.5)},
        {"unknown kind", Symbol(9), true, true, tyx::unitCounts, false, SMeasVar::undefined()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the reduce objects are built anew for each case, so no record left by one
        // case can answer the next.
        std::vector<SFunction> functions(1);
        functions[0].value = SMeasVar::number(5.0);
        tyx::reduce::CReduceObjectArray objects;
        if (c.withParameters) {
            auto parameters = objects.GetObjectParameters(true);
            // 0.25 and 300.5 are exact in float, so the values widened to double compare equal
            // without a tolerance.
            parameters->emissivity = 0.25f;
            parameters->reflectedTemp = 300.5f;
        }
        if (c.withInfo) {
            // Stored under preset 3, the one passed to UpdateInfo below. The type names mix upper
            // and lower case and must still be recognised: "-0x10" as INT gives -16 and "yes" as
            // Bool gives true.
            auto info = objects.GetFrameInfo(3, true);
            info->extra.AddPlaceholder("Counter", "-0x10", "INT");
            info->extra.AddPlaceholder("Trigger", "yes", "Bool");
            info->extra.AddPlaceholder("Gain", "2.5", "float");
        }
        WorkerMeasFuncContext context(functions, objects);
        context.UpdateInfo(3, c.unit, tyx::eTempCelsius);
        SSymbol symbol = c.symbol;
        SMeasVar value = kept;
        EXPECT_EQ(context.GetValue(symbol, value), c.ok);
        EXPECT_EQ(value, c.value.value_or(kept));
        // The per-frame pass over a document's symbols reads exactly what GetValue reads.
        if (c.symbol.kind != SSymbol::FunctionValue) {
            // The record is changed after the context was built, so the context has to work on
            // this list and not on a snapshot of it. Function symbols are left out because the
            // document pass skips them.
            functions[0].symbols = {c.symbol};
            functions[0].vars = {kept};
            EXPECT_EQ(context.GetValuesForDocument(c.symbol.document), c.ok);
            EXPECT_EQ(functions[0].vars[0], c.value.value_or(kept));
        }
    }
}

// "a" = 2 (no inputs), "b" = a * 3 reading a, "c" = b + roi mean; the list in dependency order.
std::vector<SFunction> Chain(const SRoiRef& roi, std::uint64_t bIndex) {
    // bIndex is the position at which c looks up b: 1 links the chain, while kNoFunctionIndex
    // leaves that one reference unanswered and lets a and b evaluate as before.
    std::vector<SFunction> list(3);
    const auto push = [](SFunction& f, unsigned slot) {
        // The operand takes two bytes, low byte first, so a zero high byte is enough for slots
        // below 256.
        f.code.append({static_cast<unsigned char>(EMeasOpcode::Push), static_cast<unsigned char>(slot), 0});
    };
    // The operand is the number of cells in the record's table and has to change together with
    // vars.
    const auto setBase = [](SFunction& f, unsigned base) {
        f.code.append(
            {static_cast<unsigned char>(EMeasOpcode::SetStackBase), static_cast<unsigned char>(base), 0});
    };
    list[0].name = "a";
    list[0].vars = {SMeasVar::number(2.0)};
    setBase(list[0], 1);
    push(list[0], 0);
    list[0].code.append(static_cast<unsigned char>(EMeasOpcode::End));

    list[1].name = "b";
    // Slot 0 is filled from a during evaluation, slot 1 holds the constant. The symbol's slot must
    // match the Push that reads it.
    list[1].vars = {SMeasVar::undefined(), SMeasVar::number(3.0)};
    SSymbol a = Symbol(SSymbol::FunctionValue);
    a.functionIndex = 0;
    a.slot = 0;
    list[1].symbols = {a};
    setBase(list[1], 2);
    push(list[1], 0);
    push(list[1], 1);
    list[1].code.append(
        {static_cast<unsigned char>(EMeasOpcode::Multiply), static_cast<unsigned char>(EMeasOpcode::End)});

    list[2].name = "c";
    // Neither cell is a constant: slot 0 comes from b during EvalAll, slot 1 from the ROI in the
    // document pass that runs before it.
    list[2].vars = {SMeasVar::undefined(), SMeasVar::undefined()};
    SSymbol b = Symbol(SSymbol::FunctionValue);
    b.functionIndex = bIndex;
    b.slot = 0;
    SSymbol mean = Symbol(SSymbol::RoiStatistic, 0, roi);
    mean.slot = 1;
    list[2].symbols = {b, mean};
    setBase(list[2], 2);
    push(list[2], 0);
    push(list[2], 1);
    list[2].code.append(
        {static_cast<unsigned char>(EMeasOpcode::Add), static_cast<unsigned char>(EMeasOpcode::End)});
    return list;
}

TEST(WorkerMeasFuncContext, EvaluatesTheListInDependencyOrder) {
    const SRoiRef roi = MakeRoi(tyx::reduce::ROI_RECT, false, false);
    std::vector<SFunction> list = Chain(roi, 1);
    tyx::reduce::CReduceObjectArray objects;
    WorkerMeasFuncContext context(list, objects);
    // The ROI symbol names no document, so the pass for nullptr is the one that reads it. Without
    // this call c's second cell would still be undefined when EvalAll runs.
    ASSERT_TRUE(context.GetValuesForDocument(nullptr));
    ASSERT_TRUE(context.EvalAll());
    // a then b = 6 within one pass, so c reads this pass's b.
    EXPECT_EQ(context.value(), SMeasVar::number(48.0));
}

// Records run their prepared code while it is for their code, and their code as it is once the
// code has been written since: either way the chain gives what the plain run gives.
TEST(WorkerMeasFuncContext, PreparedCodeRunsOnlyWhileItIsForTheRecordsCode) {
    const SRoiRef roi = MakeRoi(tyx::reduce::ROI_RECT, false, false);
    for (const bool edited : {false, true}) {
        std::vector<SFunction> list = Chain(roi, 1);
        for (SFunction& f : list)
            f.prepared = mfl::CPreparedCode(f.code, f.symbols, f.vars);
        // End is the last byte, so the one before it is the operator. Overwriting it keeps the
        // code's length, which means isFor cannot go by the length alone.
        if (edited) // b = a + 3 instead of a * 3
            list[1].code[list[1].code.size() - 2] = static_cast<unsigned char>(EMeasOpcode::Add);
        EXPECT_EQ(list[1].prepared.isFor(list[1].code), !edited);
        tyx::reduce::CReduceObjectArray objects;
        WorkerMeasFuncContext context(list, objects);
        ASSERT_TRUE(context.GetValuesForDocument(nullptr));
        ASSERT_TRUE(context.EvalAll());
        // Edited, b is 2 + 3 = 5 and c is 5 + 42 = 47; otherwise b is 2 * 3 = 6 and c is 48. A
        // stale prepared form would give 6 and 48 in both rounds.
        EXPECT_EQ(list[1].value, SMeasVar::number(edited ? 5.0 : 6.0));
        EXPECT_EQ(context.value(), SMeasVar::number(edited ? 47.0 : 48.0));
    }
}

TEST(WorkerMeasFuncContext, AMissingReferencedFunctionFailsAndKeepsThePlottedValue) {
    const SRoiRef roi = MakeRoi(tyx::reduce::ROI_RECT, false, false);
    std::vector<SFunction> list = Chain(roi, kNoFunctionIndex);
    // Stands for the result of an earlier frame, which a failed evaluation must not overwrite.
    list[2].value = SMeasVar::number(-1.0);
    tyx::reduce::CReduceObjectArray objects;
    WorkerMeasFuncContext context(list, objects);
    // The document pass does not look at function symbols, so the missing b shows up in EvalAll
    // and not here.
    EXPECT_TRUE(context.GetValuesForDocument(nullptr));
    EXPECT_FALSE(context.EvalAll());
    EXPECT_EQ(context.value(), SMeasVar::number(-1.0));
    // The records before it were evaluated.
    EXPECT_EQ(list[1].value, SMeasVar::number(6.0));
}

TEST(WorkerMeasFuncContext, AnEmptyListHasNoValueToPlot) {
    std::vector<SFunction> list;
    tyx::reduce::CReduceObjectArray objects;
    WorkerMeasFuncContext context(list, objects);
    // With no records there is nothing that could fail to be read, so the document pass succeeds,
    // while EvalAll reports failure because no record can give a value.
    EXPECT_TRUE(context.GetValuesForDocument(nullptr));
    EXPECT_FALSE(context.EvalAll());
    EXPECT_EQ(context.value(), SMeasVar::undefined());
}

} // namespace
