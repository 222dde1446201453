// The worker context's per-frame passes (GetValuesForDocument, EvalAll) against the plain rule,
// symbol by symbol through GetValue and GetValuesForFunctions, on random lists: every symbol kind,
// slots past the table, missing records, NaN figures, two documents, and the lists, tables and
// reduce objects changed between frames, in place and by replacement.
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal down to the bits, so that NaN results compare too.
bool Same(const SMeasVar& a, const SMeasVar& b) {
    // numValue is compared for booleans and undefined values as well, so a stale number left
    // behind counts as a difference. The byte comparison also tells 0.0 from -0.0.
    return a.type == b.type && a.boolValue == b.boolValue &&
           std::memcmp(&a.numValue, &b.numValue, sizeof(double)) == 0;
}

void ExpectSameLists(const std::vector<SFunction>& fast, const std::vector<SFunction>& plain) {
    // A size mismatch leaves this function before an index can run past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Same(fast[i].value, plain[i].value));
        ASSERT_EQ(fast[i].vars.size(), plain[i].vars.size());
        for (qsizetype k = 0; k < fast[i].vars.size(); ++k)
            EXPECT_TRUE(Same(fast[i].vars[k], plain[i].vars[k])) << "cell " << k;
    }
}

// A context whose ROI statistics come through its own ReadRoiStatistic, as the GUI thread's does.
class CHookedContext : public WorkerMeasFuncContext {
public:
    using WorkerMeasFuncContext::WorkerMeasFuncContext;

protected:
    // Forwards unchanged, so the results must still equal the plain rule. What differs is that the
    // reading is overridden, and a fast pass that went around the virtual call would not honour
    // that.
    bool ReadRoiStatistic(const SSymbol& symbol, const tyx::reduce::CObjectParametersReduceObject* parameters,
                          SMeasVar& value) override {
        return WorkerMeasFuncContext::ReadRoiStatistic(symbol, parameters, value);
    }
};

// All draws come from one seeded engine, so a seed reported by a failure repeats the same run with
// the same standard library. Adding, dropping or reordering a draw changes everything drawn after
// it.
class CRandom {
public:
    explicit CRandom(unsigned seed) : m_engine(seed) {}

    // Both ends are included and low must not exceed high, so a caller that passes size() - 1
    // needs a container that is not empty.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    double Figure() {
        return Chance(15) ? kNaN : std::uniform_real_distribution<double>(-50.0, 50.0)(m_engine);
    }

    SMeasVar Value() {
        switch (Int(0, 2)) {
        case 0:
            return SMeasVar::undefined();
        case 1:
            return SMeasVar::boolean(Chance(50));
        default:
            return SMeasVar::number(Figure());
        }
    }

    // Overwrites the record in place, so symbols that already share it see the new figures without
    // being touched.
    void FillRoi(tyx::reduce::SRoi& roi) {
        const tyx::reduce::ERoiType types[] = {tyx::reduce::ROI_RECT, tyx::reduce::ROI_ISOTHERM,
                                               tyx::reduce::ROI_IMAGE, tyx::reduce::ROI_LINE};
        roi.type = types[Int(0, 3)];
        roi.useEmissivity = Chance(50);
        roi.emissivity = Figure();
        roi.useDistance = Chance(50);
        roi.distance = Figure();
        tyx::reduce::CStats& s = roi.stats;
        s.mean = Figure();
        s.minValue = Figure();
        s.maxValue = Figure();
        s.sum = Figure();
        s.stdDev = Figure();
        s.centerValue = Figure();
        s.area = Figure();
        s.pixelArea = Figure();
        s.length = Figure();
        s.numPixels = std::uint32_t(Int(0, 1000));
        s.minPos = {Int(-1, 100), Int(-1, 100)};
        s.maxPos = {Int(-1, 100), Int(-1, 100)};
        s.centerX = float(Figure());
        s.centerY = float(Figure());
        s.fovValid = Chance(50);
        for (unsigned u = 0; u < tyx::reduce::kIsothermUnitCount; ++u) {
            roi.isoMin[u] = Figure();
            roi.isoMax[u] = Figure();
        }
    }

    // Fills in the fields of all kinds whatever kind is drawn, since the reader picks the ones it
    // needs. records and cells are the sizes of the list and of the table the symbol belongs to.
    SSymbol Symbol(const std::vector<SRoiRef>& rois, DocumentModel* const* documents, int records,
                   int cells) {
        SSymbol s;
        // RoiStatistic stands twice, which makes it a third of the draws; 9 is a kind that no
        // reader knows.
        const std::uint32_t kinds[] = {SSymbol::RoiStatistic,   SSymbol::RoiStatistic,
                                       SSymbol::FunctionValue,  SSymbol::ObjectParameter,
                                       SSymbol::FrameInfoField, 9};
        s.kind = kinds[Int(0, 5)];
        s.document = documents[Int(0, 2)];
        s.slot = std::uint64_t(Int(0, cells)); // one past the table now and then
        // The upper bound is included, so the count itself comes up too, a number one past the
        // last valid statistic. The same holds for objParam.
        s.roiStat = std::uint32_t(Int(0, kRoiStatCount));
        s.objParam = std::uint32_t(Int(0, kObjParamCount));
        if (!Chance(10))
            s.roi = rois[std::size_t(Int(0, int(rois.size()) - 1))];
        // An index equal to records lies just past the list. The index may also name the record
        // itself or a later one, so the lists are not in dependency order and such a read meets a
        // value from before this pass.
        s.functionIndex = Chance(10) ? kNoFunctionIndex : std::uint64_t(Int(0, records));
        const char* fields[] = {"Counter", "Trigger", "Gain", "None"};
        s.name = QString::fromLatin1(fields[Int(0, 3)]);
        return s;
    }

    // Records with random tables and symbols; each record's code adds its cells up.
    std::vector<SFunction> List(const std::vector<SRoiRef>& rois, DocumentModel* const* documents) {
        // At least one record, because Change draws a record index up to size() - 1.
        std::vector<SFunction> list(std::size_t(Int(1, 4)));
        for (SFunction& f : list) {
            f.value = Value();
            const int cells = Int(0, 4);
            for (int k = 0; k < cells; ++k)
                f.vars.append(Value());
            // The count is drawn once, in the loop's initialiser. There can be more symbols than
            // cells, so several may write the same slot and the last one in list order has to win.
            for (int k = Int(0, 5); k > 0; --k)
                f.symbols.append(Symbol(rois, documents, int(list.size()), cells));
            // Has to come after the cells are appended, since the code is built from the table's
            // size.
            Code(f);
        }
        return list;
    }

    // For three cells this gives SetStackBase 3, Push 0, Push 1, Add, Push 2, Add, End, so each
    // cell influences the result and a wrong one shows in the record's value.
    static void Code(SFunction& f) {
        const auto op = [&](EMeasOpcode code) { f.code.append(static_cast<unsigned char>(code)); };
        const auto cells = unsigned(f.vars.size());
        f.code.clear();
        f.vars.resize(cells);
        f.code.append(
            {static_cast<unsigned char>(EMeasOpcode::SetStackBase), static_cast<unsigned char>(cells), 0});
        // Without cells there is nothing to push, and the code would end with no result on the
        // stack.
        if (cells == 0)
            op(EMeasOpcode::PushTrue);
        for (unsigned k = 0; k < cells; ++k) {
            f.code.append({static_cast<unsigned char>(EMeasOpcode::Push), static_cast<unsigned char>(k), 0});
            if (k > 0)
                op(EMeasOpcode::Add);
        }
        op(EMeasOpcode::End);
    }

    void FillObjects(tyx::reduce::CReduceObjectArray& objects) {
        // Drops the old records first, so a refill can also take away a record that the frame
        // before had: a quarter of the refills have no object parameters and 40 percent no frame
        // information.
        objects.Reset();
        if (Chance(75)) {
            auto parameters = objects.GetObjectParameters(true);
            parameters->emissivity = float(Figure());
            parameters->distance = float(Figure());
            parameters->reflectedTemp = float(Figure());
            parameters->relativeHumidity = float(Figure());
        }
        if (Chance(60)) {
            // Must be the preset that CompareWithThePlainRule passes to UpdateInfo, or the fields
            // would not be found.
            auto info = objects.GetFrameInfo(2, true);
            info->extra.AddPlaceholder("Counter", Chance(50) ? "0x10" : "-7", "int");
            info->extra.AddPlaceholder("Trigger", Chance(50) ? "yes" : "0", "bool");
            info->extra.AddPlaceholder("Gain", "2.5", "float");
        }
    }

    // One change of the kind a frame or an edit brings, made to both lists alike.
    void Change(std::vector<SFunction>& a, std::vector<SFunction>& b, const std::vector<SRoiRef>& rois,
                DocumentModel* const* documents) {
        // Both lists must have the same shape here. Each random choice is drawn once and applied
        // to both, as a second draw would make them differ.
        const std::size_t i = std::size_t(Int(0, int(a.size()) - 1));
        switch (Int(0, 4)) {
        case 0: // a symbol edited in place
            if (!a[i].symbols.isEmpty()) {
                const qsizetype k = Int(0, int(a[i].symbols.size()) - 1);
                const SSymbol s = Symbol(rois, documents, int(a.size()), int(a[i].vars.size()));
                a[i].symbols[k] = s;
                b[i].symbols[k] = s;
            }
            break;
        case 1: { // the symbol list replaced
            QList<SSymbol> symbols;
            for (int k = Int(0, 4); k > 0; --k)
                symbols.append(Symbol(rois, documents, int(a.size()), int(a[i].vars.size())));
            a[i].symbols = symbols;
            b[i].symbols = symbols;
            break;
        }
        case 2: // the table grown or shrunk
            // The symbols keep their slots, so shrinking a table from four cells to one leaves a
            // symbol for slot 3 past its end. The code is rebuilt because its pushes have to stay
            // within the table.
            a[i].vars.resize(Int(0, 4));
            Code(a[i]);
            b[i].vars = a[i].vars;
            // Assigning a QList only shares its buffer; detaching gives the second list cells of
            // its own at once.
            b[i].vars.detach();
            b[i].code = a[i].code;
            break;
        case 3: // cleared and filled again in place
            // A list that held one symbol holds one again afterwards, so its size does not give
            // the edit away.
            a[i].symbols.clear();
            b[i].symbols.clear();
            {
                const SSymbol s = Symbol(rois, documents, int(a.size()), int(a[i].vars.size()));
                a[i].symbols.append(s);
                b[i].symbols.append(s);
            }
            break;
        default: // nothing: the next frame follows the same plan
            break;
        }
    }

private:
    std::mt19937 m_engine;
};

// The plain rule of a document pass: every symbol of the document in list order.
bool PlainDocumentPass(WorkerMeasFuncContext& context, std::vector<SFunction>& list,
                       DocumentModel* document) {
    bool all = true;
    // The slot is checked before GetValue, so one past the table is neither read nor written and
    // counts as a failure. all stands last in the condition: placed first, one failure would keep
    // the remaining symbols from being read.
    for (SFunction& record : list)
        for (SSymbol symbol : std::as_const(record.symbols))
            if (symbol.kind != SSymbol::FunctionValue && symbol.document == document)
                all = symbol.slot < std::uint64_t(record.vars.size()) &&
                      context.GetValue(symbol, record.vars[qsizetype(symbol.slot)]) && all;
    return all;
}

bool PlainEvalAll(WorkerMeasFuncContext& context, std::vector<SFunction>& list) {
    // An empty list counts as a failure, as it does for EvalAll.
    bool all = !list.empty();
    for (SFunction& record : list) {
        // A record whose inputs cannot be read keeps its old value, and the records after it still
        // run and may read that value.
        if (!context.GetValuesForFunctions(record)) {
            all = false;
            continue;
        }
        all = mfl::Eval(record.code, record.vars, record.value) && all;
    }
    return all;
}

template <class Context> void CompareWithThePlainRule(unsigned seed) {
    SCOPED_TRACE(seed);
    CRandom random(seed);
    // The two variables only lend their addresses as distinct document identities. No
    // DocumentModel lives there, so the pointers may be compared but not dereferenced.
    int a = 0, b = 0;
    DocumentModel* const documents[] = {reinterpret_cast<DocumentModel*>(&a),
                                        reinterpret_cast<DocumentModel*>(&b), nullptr};
    std::vector<SRoiRef> rois;
    for (int k = 0; k < 4; ++k) {
        rois.push_back(std::make_shared<tyx::reduce::SRoi>());
        random.FillRoi(*rois.back());
    }
    std::vector<SFunction> fast = random.List(rois, documents);
    // Copies tables and symbols, but the ROI records stay shared through their pointers, so
    // refilling one reaches both lists.
    std::vector<SFunction> plain = fast;
    tyx::reduce::CReduceObjectArray objects;
    random.FillObjects(objects);
    // One context lives through all the frames, so whatever it remembers from one frame meets the
    // edits made before the next.
    Context context(fast, objects);
    WorkerMeasFuncContext reference(plain, objects);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        const tyx::EUnit units[] = {tyx::unitCounts, tyx::unitTemperatureUser};
        // Drawn once and given to both contexts, since a second draw could pick another unit.
        const tyx::EUnit unit = units[random.Int(0, 1)];
        context.UpdateInfo(2, unit, tyx::eTempCelsius);
        reference.UpdateInfo(2, unit, tyx::eTempCelsius);
        DocumentModel* document = documents[random.Int(0, 2)];
        EXPECT_EQ(context.GetValuesForDocument(document), PlainDocumentPass(reference, plain, document));
        // Compared after each pass, so a difference is reported at the pass that caused it and not
        // only in the final values.
        ExpectSameLists(fast, plain);
        EXPECT_EQ(context.EvalAll(), PlainEvalAll(reference, plain));
        ExpectSameLists(fast, plain);
        // Between frames: new figures, new reduce objects, and now and then an edit of the lists.
        random.FillRoi(*rois[std::size_t(random.Int(0, 3))]);
        if (random.Chance(30))
            random.FillObjects(objects);
        random.Change(fast, plain, rois, documents);
    }
}

TEST(WorkerMeasFuncContextPlan, ReadsAndEvaluatesAsThePlainRuleOnRandomLists) {
    for (unsigned seed = 1; seed <= 300; ++seed)
        CompareWithThePlainRule<WorkerMeasFuncContext>(seed);
}

TEST(WorkerMeasFuncContextPlan, AContextWithItsOwnRoiReadingFollowsThePlainRuleToo) {
    for (unsigned seed = 1; seed <= 100; ++seed)
        CompareWithThePlainRule<CHookedContext>(seed);
}

// A plan taken before an edit must not survive it, even when the edited list keeps its size.
TEST(WorkerMeasFuncContextPlan, AnEditInPlaceAfterAFrameIsReadAtTheNextFrame) {
    auto roi = std::make_shared<tyx::reduce::SRoi>();
    // Mean and sum differ, so the value read tells which statistic was used.
    roi->stats.mean = 4.0;
    roi->stats.sum = 9.0;
    std::vector<SFunction> list(1);
    list[0].vars = {SMeasVar::undefined(), SMeasVar::undefined()};
    SSymbol s;
    s.kind = SSymbol::RoiStatistic;
    s.roi = roi;
    s.roiStat = 0; // mean
    s.slot = 0;
    list[0].symbols = {s};
    tyx::reduce::CReduceObjectArray objects;
    WorkerMeasFuncContext context(list, objects);
    ASSERT_TRUE(context.GetValuesForDocument(nullptr));
    EXPECT_EQ(list[0].vars[0], SMeasVar::number(4.0));
    // Both the statistic and the target cell change while the list still has one symbol. A plan
    // kept from the first pass would write 4 to cell 0 again and leave cell 1 undefined.
    list[0].symbols[0].roiStat = 7; // sum
    list[0].symbols[0].slot = 1;
    ASSERT_TRUE(context.GetValuesForDocument(nullptr));
    EXPECT_EQ(list[0].vars[1], SMeasVar::number(9.0));
    // A copy of the context keeps reading the list it was given.
    WorkerMeasFuncContext copy = context;
    // The copy was made after the original had run, and the ROI is taken away through the list
    // itself. The copy has to notice this and fail instead of reading the record it could reach
    // before.
    list[0].symbols[0].roi.reset();
    EXPECT_FALSE(copy.GetValuesForDocument(nullptr));
}

} // namespace
