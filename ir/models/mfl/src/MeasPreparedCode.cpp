#include "tyxir/mfl/MeasPreparedCode.h"

#include "MeasOpcodeKinds.h"
#include "MeasRules.h"
#include "tyxir/mfl/internal/MeasRuns.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace mfl {
// Named rather than anonymous: the prepared code's data, a member of an exported class, holds them.
namespace prepared {

using Op = EMeasOpcode;

// Where a step finds an operand: a slot of the run's table, the value area of the run (one entry
// per stack position), the constants of the translation, or the value of the step just before,
// which each step also hands on in registers so that a chain of operations waits on no memory.
enum ESource : int { kSlot = 0, kValue = 1, kConstant = 2, kPrevious = 3 };
constexpr int kSources = 4;

struct SStep;
using FStep = SMeasVar (*)(const SStep&, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                           const SMeasVar* constants);

// One operation: its operands by source and byte offset (kCell per entry), its value stored at the
// stack position at offset `out`.
struct SStep {
    FStep run = nullptr;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    std::uint32_t out = 0;
};

// The deepest stack a translated run holds, as the compiled run.
constexpr std::size_t kMaxDepth = 256;
// The most steps a translation holds: where the compiler does not make the steps' calls tail
// calls (unoptimised builds), each step takes a frame of the thread's stack.
constexpr std::size_t kMaxSteps = 1024;

// A step holds its places as byte offsets, which address without a scaling.
constexpr std::uint32_t kCell = sizeof(SMeasVar);
[[gnu::always_inline]] inline const SMeasVar& at(const SMeasVar* base, std::uint32_t offset) {
    return *reinterpret_cast<const SMeasVar*>(reinterpret_cast<const char*>(base) + offset);
}
[[gnu::always_inline]] inline SMeasVar& at(SMeasVar* base, std::uint32_t offset) {
    return *reinterpret_cast<SMeasVar*>(reinterpret_cast<char*>(base) + offset);
}

template <int S>
[[gnu::always_inline]] inline const SMeasVar& operand(std::uint32_t i, const SMeasVar& previous,
                                                      const SMeasVar* values, const SMeasVar* cells,
                                                      const SMeasVar* constants) {
    if constexpr (S == kPrevious)
        return previous;
    else if constexpr (S == kSlot)
        return at(cells, i);
    else if constexpr (S == kValue)
        return at(values, i);
    else
        return at(constants, i);
}

// The rules, each as the checked run applies it to its popped entries.
template <Op op> struct SNumericOperator {
    static SMeasVar apply(const SMeasVar& x, const SMeasVar& y) {
        return SMeasVar::number(NumericOperator(op, NumberOf(x), NumberOf(y)));
    }
};
template <Op op> struct SNumericFunction {
    static SMeasVar apply(const SMeasVar& x) { return SMeasVar::number(NumericFunction(op, NumberOf(x))); }
};
struct SAnd {
    static SMeasVar apply(const SMeasVar& x, const SMeasVar& y) {
        return SMeasVar::boolean(TruthOf(x) && TruthOf(y));
    }
};
struct SOr {
    static SMeasVar apply(const SMeasVar& x, const SMeasVar& y) {
        return SMeasVar::boolean(TruthOf(x) || TruthOf(y));
    }
};
template <Op op> struct SCompare {
    static SMeasVar apply(const SMeasVar& a, const SMeasVar& b) {
        const double x = NumberOf(a);
        const double y = NumberOf(b);
        if constexpr (op == Op::Greater)
            return SMeasVar::boolean(x > y);
        else if constexpr (op == Op::Less)
            return SMeasVar::boolean(x < y);
        else if constexpr (op == Op::GreaterEqual)
            return SMeasVar::boolean(x >= y);
        else
            return SMeasVar::boolean(x <= y);
    }
};
template <bool equal> struct SEquality {
    static SMeasVar apply(const SMeasVar& a, const SMeasVar& b) {
        if (a.type == EMeasVarType::Boolean || b.type == EMeasVarType::Boolean)
            return SMeasVar::boolean((TruthOf(a) == TruthOf(b)) == equal);
        // A NaN difference (a NaN operand, or equal infinities) is neither equal nor not.
        const double d = std::fabs(NumberOf(a) - NumberOf(b));
        return SMeasVar::boolean(equal ? d < 1e-100 : d >= 1e-100);
    }
};
template <Op op> struct SBitwise {
    static SMeasVar apply(const SMeasVar& a, const SMeasVar& b) {
        const std::uint32_t x = low32(a);
        const std::uint32_t y = low32(b);
        return SMeasVar::number(bits(op == Op::BitOr ? (x | y) : op == Op::BitXor ? (x ^ y) : (x & y)));
    }
};
struct SNot {
    static SMeasVar apply(const SMeasVar& x) { return SMeasVar::boolean(!TruthOf(x)); }
};
struct SToBool {
    static SMeasVar apply(const SMeasVar& x) { return SMeasVar::boolean(TruthOf(x)); }
};
struct SBitNot {
    static SMeasVar apply(const SMeasVar& x) { return SMeasVar::number(bits(~low32(x))); }
};
// One fold of Min or Max: x is the next argument toward the first, acc what the fold holds so far.
template <bool min> struct SFold {
    static SMeasVar apply(const SMeasVar& x, const SMeasVar& acc) {
        const double v = NumberOf(x);
        const double a = NumberOf(acc);
        return SMeasVar::number((min ? v < a : v > a) ? v : a);
    }
};

#define TYX_MFL_OPERAND(S, i) operand<S>(s.i, previous, values, cells, constants)
// Each step ends by jumping to the next, which the compiler makes a tail call: one indirect jump
// per step, predicted from the step before, and the value handed on stays in registers.
#define TYX_MFL_NEXT_STEP                                                                                    \
    const SStep& next = (&s)[1];                                                                             \
    return next.run(next, r, values, cells, constants)
// The last step of every translation: the value of the step before is the run's.
SMeasVar endStep(const SStep&, SMeasVar previous, SMeasVar*, const SMeasVar*, const SMeasVar*) {
    return previous;
}
// A step whose value no later step reads from the value area (only the step after it, in registers)
// is the variant that leaves the value area alone.
#define TYX_MFL_KEEP_VALUE                                                                                   \
    if constexpr (Store)                                                                                     \
    at(values, s.out) = r
template <bool Store, class R, int A>
SMeasVar unaryStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                   const SMeasVar* constants) {
    const SMeasVar r = R::apply(TYX_MFL_OPERAND(A, a));
    TYX_MFL_KEEP_VALUE;
    TYX_MFL_NEXT_STEP;
}
template <bool Store, class R, int A, int B>
SMeasVar binaryStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                    const SMeasVar* constants) {
    const SMeasVar r = R::apply(TYX_MFL_OPERAND(A, a), TYX_MFL_OPERAND(B, b));
    TYX_MFL_KEEP_VALUE;
    TYX_MFL_NEXT_STEP;
}
// a if c holds, else b: the entry is taken whole, whatever its type.
template <bool Store, int A, int B, int C>
SMeasVar selectStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                    const SMeasVar* constants) {
    const SMeasVar r = TruthOf(TYX_MFL_OPERAND(C, c)) ? TYX_MFL_OPERAND(A, a) : TYX_MFL_OPERAND(B, b);
    TYX_MFL_KEEP_VALUE;
    TYX_MFL_NEXT_STEP;
}
// A comparison of the step before's value with y, and the Select that takes it as its condition,
// in one step: a if the comparison holds, else b.
template <bool Store, class Compare, int Y, int A, int B>
SMeasVar compareSelectStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                           const SMeasVar* constants) {
    const SMeasVar r = Compare::apply(previous, TYX_MFL_OPERAND(Y, c)).boolValue ? TYX_MFL_OPERAND(A, a)
                                                                                 : TYX_MFL_OPERAND(B, b);
    TYX_MFL_KEEP_VALUE;
    TYX_MFL_NEXT_STEP;
}
// The last step of a run whose result is no step's value (a slot or a constant): the entry as it
// is, whatever its type, and the run ends here.
template <int A>
SMeasVar resultStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                    const SMeasVar* constants) {
    return TYX_MFL_OPERAND(A, a);
}
#undef TYX_MFL_KEEP_VALUE
#undef TYX_MFL_NEXT_STEP
#undef TYX_MFL_OPERAND

// A step in its two variants: the one that keeps its value in the value area, and the one that
// does not. Null for an opcode without a step.
struct SStepPair {
    FStep keep = nullptr;
    FStep bare = nullptr;
    explicit operator bool() const { return keep != nullptr; }
};

// The steps of a rule for every combination of operand sources, indexed by source numbers.
constexpr std::size_t kS = kSources;
template <class R, std::size_t... I>
constexpr std::array<SStepPair, kS> unaryTable(std::index_sequence<I...>) {
    return {
        SStepPair{&unaryStep<true, R, static_cast<int>(I)>, &unaryStep<false, R, static_cast<int>(I)>}...};
}
template <class R, std::size_t... I>
constexpr std::array<SStepPair, kS * kS> binaryTable(std::index_sequence<I...>) {
    return {SStepPair{&binaryStep<true, R, static_cast<int>(I / kS), static_cast<int>(I % kS)>,
                      &binaryStep<false, R, static_cast<int>(I / kS), static_cast<int>(I % kS)>}...};
}
template <std::size_t... I>
constexpr std::array<SStepPair, kS * kS * kS> selectTable(std::index_sequence<I...>) {
    return {SStepPair{&selectStep<true, static_cast<int>(I / (kS * kS)), static_cast<int>(I / kS % kS),
                                  static_cast<int>(I % kS)>,
                      &selectStep<false, static_cast<int>(I / (kS * kS)), static_cast<int>(I / kS % kS),
                                  static_cast<int>(I % kS)>}...};
}

template <class Compare, std::size_t... I>
constexpr std::array<SStepPair, kS * kS * kS> compareSelectTable(std::index_sequence<I...>) {
    return {SStepPair{&compareSelectStep<true, Compare, static_cast<int>(I / (kS * kS)),
                                         static_cast<int>(I / kS % kS), static_cast<int>(I % kS)>,
                      &compareSelectStep<false, Compare, static_cast<int>(I / (kS * kS)),
                                         static_cast<int>(I / kS % kS), static_cast<int>(I % kS)>}...};
}

FStep resultStepFor(int a) {
    static constexpr std::array<FStep, kS> kTable = {&resultStep<0>, &resultStep<1>, &resultStep<2>,
                                                     &resultStep<3>};
    return kTable[static_cast<std::size_t>(a)];
}
template <class R> SStepPair unaryFor(int a) {
    static constexpr std::array<SStepPair, kS> kTable = unaryTable<R>(std::make_index_sequence<kS>());
    return kTable[static_cast<std::size_t>(a)];
}
template <class R> SStepPair binaryFor(int a, int b) {
    static constexpr std::array<SStepPair, kS* kS> kTable =
        binaryTable<R>(std::make_index_sequence<kS * kS>());
    return kTable[static_cast<std::size_t>(a) * kS + static_cast<std::size_t>(b)];
}
SStepPair selectFor(int a, int b, int c) {
    static constexpr std::array<SStepPair, kS* kS* kS> kTable =
        selectTable(std::make_index_sequence<kS * kS * kS>());
    return kTable[(static_cast<std::size_t>(a) * kS + static_cast<std::size_t>(b)) * kS +
                  static_cast<std::size_t>(c)];
}

template <class Compare> SStepPair compareSelectFor(int y, int a, int b) {
    static constexpr std::array<SStepPair, kS* kS* kS> kTable =
        compareSelectTable<Compare>(std::make_index_sequence<kS * kS * kS>());
    return kTable[(static_cast<std::size_t>(y) * kS + static_cast<std::size_t>(a)) * kS +
                  static_cast<std::size_t>(b)];
}

// The fused step of a comparison opcode and a Select, or null for every other opcode.
SStepPair compareSelectStepFor(Op compare, int y, int a, int b) {
    switch (compare) {
    case Op::Greater:
        return compareSelectFor<SCompare<Op::Greater>>(y, a, b);
    case Op::Less:
        return compareSelectFor<SCompare<Op::Less>>(y, a, b);
    case Op::GreaterEqual:
        return compareSelectFor<SCompare<Op::GreaterEqual>>(y, a, b);
    case Op::LessEqual:
        return compareSelectFor<SCompare<Op::LessEqual>>(y, a, b);
    default:
        return {};
    }
}

// The step of a one-operand opcode, or null for every other opcode.
SStepPair unaryStepFor(Op op, int a) {
    switch (op) {
#define TYX_MFL_UNARY_CASE(name)                                                                             \
    case Op::name:                                                                                           \
        return unaryFor<SNumericFunction<Op::name>>(a);
        TYX_MFL_NUMERIC_FUNCTIONS(TYX_MFL_UNARY_CASE)
#undef TYX_MFL_UNARY_CASE
    case Op::Not:
        return unaryFor<SNot>(a);
    case Op::ToBool:
        return unaryFor<SToBool>(a);
    case Op::BitNot:
        return unaryFor<SBitNot>(a);
    default:
        return {};
    }
}

// The step of a two-operand opcode (for Min and Max, one fold), or null for every other opcode.
SStepPair binaryStepFor(Op op, int a, int b) {
    switch (op) {
#define TYX_MFL_BINARY_CASE(name)                                                                            \
    case Op::name:                                                                                           \
        return binaryFor<SNumericOperator<Op::name>>(a, b);
        TYX_MFL_NUMERIC_OPERATORS(TYX_MFL_BINARY_CASE)
#undef TYX_MFL_BINARY_CASE
    case Op::And:
        return binaryFor<SAnd>(a, b);
    case Op::Or:
        return binaryFor<SOr>(a, b);
    case Op::Greater:
        return binaryFor<SCompare<Op::Greater>>(a, b);
    case Op::Less:
        return binaryFor<SCompare<Op::Less>>(a, b);
    case Op::GreaterEqual:
        return binaryFor<SCompare<Op::GreaterEqual>>(a, b);
    case Op::LessEqual:
        return binaryFor<SCompare<Op::LessEqual>>(a, b);
    case Op::Equal:
        return binaryFor<SEquality<true>>(a, b);
    case Op::NotEqual:
        return binaryFor<SEquality<false>>(a, b);
    case Op::BitOr:
        return binaryFor<SBitwise<Op::BitOr>>(a, b);
    case Op::BitXor:
        return binaryFor<SBitwise<Op::BitXor>>(a, b);
    case Op::BitAnd:
        return binaryFor<SBitwise<Op::BitAnd>>(a, b);
    case Op::Min:
        return binaryFor<SFold<true>>(a, b);
    case Op::Max:
        return binaryFor<SFold<false>>(a, b);
    default:
        return {};
    }
}

// A stack entry during translation: where its value will be, and for a step's value the number of
// that step.
struct SEntry {
    int source = kSlot;
    std::uint32_t index = 0;
    std::size_t step = 0;
};

} // namespace prepared

// What a translated run reads lies together: the fields below, then the steps and the constants
// one after the other, inside the record when they fit, so that a run of one of many prepared codes
// touches few cache lines.
struct CPreparedCode::SData {
    // The fewest slots a table needs for the translated run: the stack base, or for code kept as
    // it is more than any table holds; a shorter table runs the code as it is.
    qsizetype smallestTable = std::numeric_limits<qsizetype>::max();
    qsizetype base = 0;
    const prepared::SStep* steps = nullptr;
    const SMeasVar* constants = nullptr;
    // Bytes that hold the steps and then the constants, aligned for both; the objects are made
    // there by copying their bytes in.
    static constexpr std::size_t kInlineBytes = 448;
    alignas(8) unsigned char inlineRun[kInlineBytes];
    std::unique_ptr<unsigned char[]> spilledRun; // the steps and constants that do not fit inside
    QList<unsigned char> code;                   // what runs when the code was not translated
    bool translated = false;

    SData() = default;
    SData(const SData&) = delete; // the pointers above point into the record
    SData& operator=(const SData&) = delete;

    // Takes the translation's steps and constants.
    void place(const std::vector<prepared::SStep>& s, const std::vector<SMeasVar>& c) {
        static_assert(std::is_trivially_copyable_v<prepared::SStep> &&
                      std::is_trivially_copyable_v<SMeasVar>);
        static_assert(sizeof(prepared::SStep) % 8 == 0 && sizeof(SMeasVar) % 8 == 0);
        const std::size_t stepBytes = s.size() * sizeof(prepared::SStep);
        const std::size_t bytes = stepBytes + c.size() * sizeof(SMeasVar);
        unsigned char* run = inlineRun;
        if (bytes > kInlineBytes) {
            // Storage from new is aligned for any fundamental type.
            spilledRun.reset(new unsigned char[bytes]);
            run = spilledRun.get();
        }
        std::memcpy(run, s.data(), stepBytes);
        if (!c.empty())
            std::memcpy(run + stepBytes, c.data(), c.size() * sizeof(SMeasVar));
        steps = reinterpret_cast<const prepared::SStep*>(run);
        constants = reinterpret_cast<const SMeasVar*>(run + stepBytes);
    }
};

namespace {

using namespace prepared;

// The translation follows the compiled run's checks: whatever that run declines (and the code
// ending with more than its result on the stack) stays untranslated, so the checked run keeps it.
class CTranslator {
public:
    CTranslator(CPreparedCode::SData& d, const QList<SSymbol>& symbols, const QList<SMeasVar>& vars)
        : m_d(d), m_symbols(symbols), m_vars(vars), m_scratch(kMaxDepth) {}

    // The translation, for the record to take once run() has succeeded.
    const std::vector<SStep>& steps() const { return m_steps; }
    const std::vector<SMeasVar>& constants() const { return m_constants; }

    bool run() {
        const unsigned char* bytes = m_d.code.constData();
        const auto size = static_cast<unsigned>(m_d.code.size());
        unsigned base = 0;
        if (!GeneratorShaped(bytes, size, m_vars.size(), base))
            return false;
        m_d.base = static_cast<qsizetype>(base);
        m_symbolSlot.assign(base, false);
        for (const SSymbol& s : m_symbols) {
            if (s.slot < base)
                m_symbolSlot[static_cast<std::size_t>(s.slot)] = true;
        }

        // With End as the last byte, every fetch lies within the code.
        unsigned pc = 3;
        for (;;) {
            const unsigned byte = bytes[pc++];
            if (byte == 12 || byte > static_cast<unsigned>(Op::Max))
                continue; // no operation
            const Op op = static_cast<Op>(byte);
            unsigned value = 0;
            if (op == Op::Push || op == Op::Min || op == Op::Max) {
                if (pc + 2 >= size)
                    return false;
                value = static_cast<unsigned>(bytes[pc]) + 256u * static_cast<unsigned>(bytes[pc + 1]);
                pc += 2;
            }
            switch (op) {
            case Op::End: {
                if (m_stack.size() != 1)
                    return false;
                // The run's value is the one the last step hands on: a result that is no step's
                // value is read by a step of its own, which ends the run.
                const SEntry top = m_stack.back();
                if (const int from = source(top); from != kPrevious) {
                    const FStep read = resultStepFor(from);
                    addStepAt({read, read}, {top.index}, 0, false);
                }
                // The steps whose value only the next step reads leave the value area alone.
                for (std::size_t i = 0; i < m_steps.size(); ++i) {
                    if (!m_kept[i])
                        m_steps[i].run = m_bare[i];
                }
                m_steps.push_back(SStep{&endStep});
                return m_steps.size() <= kMaxSteps + 1;
            }
            case Op::SetStackBase:
                return false;
            case Op::Push:
                if (value >= base)
                    return false;
                if (!push(m_symbolSlot[value] ? SEntry{kSlot, value} : constant(m_vars[value])))
                    return false;
                break;
            case Op::Pi:
            case Op::Euler:
            case Op::PushTrue:
            case Op::PushFalse:
                if (!push(constant(op == Op::Pi      ? SMeasVar::number(kPi)
                                   : op == Op::Euler ? SMeasVar::number(kEuler)
                                                     : SMeasVar::boolean(op == Op::PushTrue))))
                    return false;
                break;
            case Op::Select: {
                if (m_stack.size() < 3)
                    return false;
                const SEntry c = pop();
                const SEntry b = pop();
                const SEntry a = pop();
                if (fusesWithCompare(c)) {
                    // The comparison's value has no other reader: its step is taken into this one,
                    // whose value lands where the comparison's would have.
                    const SCompare last = m_compare;
                    popStep();
                    m_stack.push_back(
                        addStep(compareSelectStepFor(last.op, last.ySource, source(a), source(b)),
                                {a.index, b.index, last.yIndex}, false));
                    break;
                }
                m_stack.push_back(
                    addStep(selectFor(source(a), source(b), source(c)), {a.index, b.index, c.index},
                            a.source == kConstant && b.source == kConstant && c.source == kConstant));
                break;
            }
            case Op::Min:
            case Op::Max:
                if (!fold(op, value))
                    return false;
                break;
            default:
                if (!operation(op))
                    return false;
                break;
            }
        }
    }

private:
    bool push(SEntry e) {
        if (m_stack.size() == kMaxDepth)
            return false;
        m_stack.push_back(e);
        return true;
    }
    SEntry pop() {
        const SEntry e = m_stack.back();
        m_stack.pop_back();
        return e;
    }
    SEntry constant(const SMeasVar& v) {
        m_constants.push_back(v);
        return {kConstant, static_cast<std::uint32_t>(m_constants.size() - 1)};
    }

    // The operand places of a step, as entry indexes.
    struct SPlaces {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        std::uint32_t c = 0;
    };
    // The step whose value lands at the stack position now on top (one past the entries left); a
    // step over constants alone runs now and its value becomes one more constant. The step keeps
    // its value in the value area until run() learns that no later step reads it from there.
    SEntry addStep(SStepPair fns, SPlaces p, bool allConstant) {
        return addStepAt(fns, p, static_cast<std::uint32_t>(m_stack.size()), allConstant);
    }
    SEntry addStepAt(SStepPair fns, SPlaces p, std::uint32_t out, bool allConstant) {
        const SStep s{fns.keep, p.a * kCell, p.b * kCell, p.c * kCell, out * kCell};
        if (allConstant) {
            const SStep steps[] = {s, SStep{&endStep}};
            steps[0].run(steps[0], SMeasVar(), m_scratch.data(), nullptr, m_constants.data());
            return constant(m_scratch[out]);
        }
        // A new step is no comparison that a Select may take in, until operation() says it is.
        m_compare.op = Op::End;
        m_steps.push_back(s);
        m_bare.push_back(fns.bare);
        m_kept.push_back(false);
        return {kValue, out, m_steps.size() - 1};
    }
    void popStep() {
        m_steps.pop_back();
        m_bare.pop_back();
        m_kept.pop_back();
    }

    // The source a new step reads the entry from. A step's value read other than as the value of
    // the step just before must be kept in the value area.
    int source(const SEntry& e) {
        if (e.source != kValue)
            return e.source;
        if (e.step + 1 == m_steps.size())
            return kPrevious;
        m_kept[e.step] = true;
        return kValue;
    }

    bool operation(Op op) {
        if (unaryStepFor(op, kSlot)) {
            if (m_stack.empty())
                return false;
            const SEntry a = pop();
            m_stack.push_back(addStep(unaryStepFor(op, source(a)), {a.index}, a.source == kConstant));
            return true;
        }
        if (binaryStepFor(op, kSlot, kSlot)) {
            if (m_stack.size() < 2)
                return false;
            const SEntry b = pop();
            const SEntry a = pop();
            const int sa = source(a);
            const int sb = source(b);
            m_stack.push_back(addStep(binaryStepFor(op, sa, sb), {a.index, b.index},
                                      a.source == kConstant && b.source == kConstant));
            if (sa == kPrevious && compareSelectStepFor(op, kSlot, kSlot, kSlot))
                m_compare = {op, m_steps.size() - 1, sb, b.index};
            return true;
        }
        return false;
    }

    // True when the entry is the value of the last step and that step compares the value of the
    // step before it.
    bool fusesWithCompare(const SEntry& c) const {
        return c.source == kValue && c.step + 1 == m_steps.size() && m_compare.step == c.step &&
               m_compare.op != Op::End;
    }

    // Min or Max of n arguments: one argument stays as it is; more fold from the last toward the
    // first. The folds in between keep their value at the top position, which no argument still
    // to be read occupies; the last lands where the first argument was.
    bool fold(Op op, unsigned n) {
        if (n == 0 || m_stack.size() < n)
            return false;
        if (n == 1)
            return true;
        const std::size_t depth = m_stack.size();
        SEntry acc = m_stack[depth - 1];
        for (std::size_t i = 2; i <= n; ++i) {
            const SEntry x = m_stack[depth - i];
            const auto out = static_cast<std::uint32_t>(i == n ? depth - n : depth - 1);
            acc = addStepAt(binaryStepFor(op, source(x), source(acc)), {x.index, acc.index}, out,
                            x.source == kConstant && acc.source == kConstant);
        }
        m_stack.resize(depth - n);
        m_stack.push_back(acc);
        return true;
    }

    CPreparedCode::SData& m_d;
    const QList<SSymbol>& m_symbols;
    const QList<SMeasVar>& m_vars;
    std::vector<bool> m_symbolSlot;
    std::vector<SStep> m_steps;
    std::vector<SMeasVar> m_constants;
    std::vector<FStep> m_bare; // per step, its variant that does not keep its value
    std::vector<bool> m_kept;  // per step, whether a later step reads its value from the value area
    std::vector<SEntry> m_stack;
    std::vector<SMeasVar> m_scratch; // the value area of the steps done at translation
    // The last comparison step whose left operand is the value of the step before it.
    struct SCompare {
        Op op = Op::End;
        std::size_t step = 0;
        int ySource = kSlot;
        std::uint32_t yIndex = 0;
    } m_compare;
};

} // namespace

CPreparedCode::CPreparedCode() : m_data(std::make_shared<SData>()) {}

CPreparedCode::CPreparedCode(const QList<unsigned char>& code, const QList<SSymbol>& symbols,
                             const QList<SMeasVar>& vars) {
    auto d = std::make_shared<SData>();
    d->code = code;
    CTranslator translator(*d, symbols, vars);
    d->translated = translator.run();
    if (d->translated) {
        d->place(translator.steps(), translator.constants());
        d->smallestTable = d->base;
    }
    m_data = std::move(d);
}

CPreparedCode::~CPreparedCode() = default;
CPreparedCode::CPreparedCode(const CPreparedCode&) = default;
CPreparedCode& CPreparedCode::operator=(const CPreparedCode&) = default;
CPreparedCode::CPreparedCode(CPreparedCode&&) noexcept = default;
CPreparedCode& CPreparedCode::operator=(CPreparedCode&&) noexcept = default;

bool CPreparedCode::translated() const {
    return m_data && m_data->translated;
}

bool CPreparedCode::isFor(const QList<unsigned char>& code) const {
    // Lists without bytes share no storage; all of them are the same code.
    return m_data && (m_data->code.isEmpty() ? code.isEmpty() : m_data->code.constData() == code.constData());
}

namespace {

// The run of the byte code as it is, apart from the translated run so that the latter keeps few
// registers across its steps.
[[gnu::noinline]] bool runAsItIs(const CPreparedCode::SData* d, QList<SMeasVar>& vars, SMeasVar& result) {
    result = SMeasVar::number(0.0);
    if (!d)
        return false; // moved from: code of no bytes
    const unsigned char* bytes = d->code.constData();
    const auto size = static_cast<unsigned>(d->code.size());
    return RunCompiled(bytes, size, vars, result) || RunChecked(bytes, size, vars, result);
}

[[gnu::noinline]] void resizeTable(QList<SMeasVar>& vars, qsizetype size) {
    vars.resize(size);
}

} // namespace

bool Eval(const CPreparedCode& code, QList<SMeasVar>& vars, SMeasVar& result) {
    using namespace prepared;
    const CPreparedCode::SData* d = code.m_data.get();
    if (!d || vars.size() < d->smallestTable) [[unlikely]]
        return runAsItIs(d, vars, result);
    // The table ends with the stack as the other runs leave it: the result alone above the base.
    // The steps read only the slots below the base, so the table takes that size before the run.
    const qsizetype base = d->base;
    if (vars.size() != base + 1) [[unlikely]]
        resizeTable(vars, base + 1);
    SMeasVar* const table = vars.data();
    // Uninitialised on purpose: each step stores its value before any later step reads it.
    alignas(SMeasVar) unsigned char storage[kMaxDepth * sizeof(SMeasVar)];
    SMeasVar* const values = reinterpret_cast<SMeasVar*>(storage);
    SMeasVar* const top = table + base;
    const SStep& first = *d->steps;
    // Both copies are stored from the registers the value comes back in: a 16-byte load of the
    // cell just stored as two halves would wait for the stores.
    const SMeasVar r = first.run(first, SMeasVar(), values, table, d->constants);
    *top = r;
    result = r;
    return true;
}

} // namespace mfl
