#include "tyxir/mfl/MeasPreparedCode.h"

#include "MeasOpcodeKinds.h"
#include "MeasRules.h"
#include "tyxir/mfl/internal/MeasRuns.h"

#include <array>
#include <cstdint>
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
template <class R, int A>
SMeasVar unaryStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                   const SMeasVar* constants) {
    const SMeasVar r = R::apply(TYX_MFL_OPERAND(A, a));
    at(values, s.out) = r;
    TYX_MFL_NEXT_STEP;
}
template <class R, int A, int B>
SMeasVar binaryStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                    const SMeasVar* constants) {
    const SMeasVar r = R::apply(TYX_MFL_OPERAND(A, a), TYX_MFL_OPERAND(B, b));
    at(values, s.out) = r;
    TYX_MFL_NEXT_STEP;
}
// a if c holds, else b: the entry is taken whole, whatever its type.
template <int A, int B, int C>
SMeasVar selectStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                    const SMeasVar* constants) {
    const SMeasVar r = TruthOf(TYX_MFL_OPERAND(C, c)) ? TYX_MFL_OPERAND(A, a) : TYX_MFL_OPERAND(B, b);
    at(values, s.out) = r;
    TYX_MFL_NEXT_STEP;
}
// A comparison of the step before's value with y, and the Select that takes it as its condition,
// in one step: a if the comparison holds, else b.
template <class Compare, int Y, int A, int B>
SMeasVar compareSelectStep(const SStep& s, SMeasVar previous, SMeasVar* values, const SMeasVar* cells,
                           const SMeasVar* constants) {
    const SMeasVar r = Compare::apply(previous, TYX_MFL_OPERAND(Y, c)).boolValue ? TYX_MFL_OPERAND(A, a)
                                                                                 : TYX_MFL_OPERAND(B, b);
    at(values, s.out) = r;
    TYX_MFL_NEXT_STEP;
}
#undef TYX_MFL_NEXT_STEP
#undef TYX_MFL_OPERAND

// The steps of a rule for every combination of operand sources, indexed by source numbers.
constexpr std::size_t kS = kSources;
template <class R, std::size_t... I> constexpr std::array<FStep, kS> unaryTable(std::index_sequence<I...>) {
    return {&unaryStep<R, static_cast<int>(I)>...};
}
template <class R, std::size_t... I>
constexpr std::array<FStep, kS * kS> binaryTable(std::index_sequence<I...>) {
    return {&binaryStep<R, static_cast<int>(I / kS), static_cast<int>(I % kS)>...};
}
template <std::size_t... I> constexpr std::array<FStep, kS * kS * kS> selectTable(std::index_sequence<I...>) {
    return {&selectStep<static_cast<int>(I / (kS * kS)), static_cast<int>(I / kS % kS),
                        static_cast<int>(I % kS)>...};
}

template <class Compare, std::size_t... I>
constexpr std::array<FStep, kS * kS * kS> compareSelectTable(std::index_sequence<I...>) {
    return {&compareSelectStep<Compare, static_cast<int>(I / (kS * kS)), static_cast<int>(I / kS % kS),
                               static_cast<int>(I % kS)>...};
}

template <class R> FStep unaryFor(int a) {
    static constexpr std::array<FStep, kS> kTable = unaryTable<R>(std::make_index_sequence<kS>());
    return kTable[static_cast<std::size_t>(a)];
}
template <class R> FStep binaryFor(int a, int b) {
    static constexpr std::array<FStep, kS* kS> kTable = binaryTable<R>(std::make_index_sequence<kS * kS>());
    return kTable[static_cast<std::size_t>(a) * kS + static_cast<std::size_t>(b)];
}
FStep selectFor(int a, int b, int c) {
    static constexpr std::array<FStep, kS* kS* kS> kTable =
        selectTable(std::make_index_sequence<kS * kS * kS>());
    return kTable[(static_cast<std::size_t>(a) * kS + static_cast<std::size_t>(b)) * kS +
                  static_cast<std::size_t>(c)];
}

template <class Compare> FStep compareSelectFor(int y, int a, int b) {
    static constexpr std::array<FStep, kS* kS* kS> kTable =
        compareSelectTable<Compare>(std::make_index_sequence<kS * kS * kS>());
    return kTable[(static_cast<std::size_t>(y) * kS + static_cast<std::size_t>(a)) * kS +
                  static_cast<std::size_t>(b)];
}

// The fused step of a comparison opcode and a Select, or null for every other opcode.
FStep compareSelectStepFor(Op compare, int y, int a, int b) {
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
        return nullptr;
    }
}

// The step of a one-operand opcode, or null for every other opcode.
FStep unaryStepFor(Op op, int a) {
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
        return nullptr;
    }
}

// The step of a two-operand opcode (for Min and Max, one fold), or null for every other opcode.
FStep binaryStepFor(Op op, int a, int b) {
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
        return nullptr;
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

struct CPreparedCode::SData {
    QList<unsigned char> code; // what runs when the code was not translated
    bool translated = false;
    qsizetype base = 0;
    std::vector<prepared::SStep> steps;
    std::vector<SMeasVar> constants;
    prepared::SEntry result;
};

namespace {

using namespace prepared;

// The translation follows the compiled run's checks: whatever that run declines (and the code
// ending with more than its result on the stack) stays untranslated, so the checked run keeps it.
class CTranslator {
public:
    CTranslator(CPreparedCode::SData& d, const QList<SSymbol>& symbols, const QList<SMeasVar>& vars)
        : m_d(d), m_symbols(symbols), m_vars(vars), m_scratch(kMaxDepth) {}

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
            case Op::End:
                if (m_stack.size() != 1)
                    return false;
                m_d.result = m_stack.back();
                m_d.result.source = source(m_d.result);
                m_d.steps.push_back(SStep{&endStep});
                return m_d.steps.size() <= kMaxSteps + 1;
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
                    m_d.steps.pop_back();
                    SStep s{compareSelectStepFor(last.op, last.ySource, source(a), source(b)), a.index,
                            b.index, last.yIndex};
                    m_stack.push_back(addStep(s, false));
                    break;
                }
                SStep s{selectFor(source(a), source(b), source(c)), a.index, b.index, c.index};
                m_stack.push_back(
                    addStep(s, a.source == kConstant && b.source == kConstant && c.source == kConstant));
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
        m_d.constants.push_back(v);
        return {kConstant, static_cast<std::uint32_t>(m_d.constants.size() - 1)};
    }

    // The step whose value lands at the stack position now on top (one past the entries left); a
    // step over constants alone runs now and its value becomes one more constant.
    SEntry addStep(SStep s, bool allConstant) {
        return addStepAt(s, static_cast<std::uint32_t>(m_stack.size()), allConstant);
    }
    SEntry addStepAt(SStep s, std::uint32_t out, bool allConstant) {
        s.a *= kCell;
        s.b *= kCell;
        s.c *= kCell;
        s.out = out * kCell;
        if (allConstant) {
            const SStep steps[] = {s, SStep{&endStep}};
            steps[0].run(steps[0], SMeasVar(), m_scratch.data(), nullptr, m_d.constants.data());
            return constant(m_scratch[out]);
        }
        // A new step is no comparison that a Select may take in, until operation() says it is.
        m_compare.op = Op::End;
        m_d.steps.push_back(s);
        return {kValue, out, m_d.steps.size() - 1};
    }

    // The source a new step reads the entry from.
    int source(const SEntry& e) const {
        return e.source == kValue && e.step + 1 == m_d.steps.size() ? kPrevious : e.source;
    }

    bool operation(Op op) {
        if (unaryStepFor(op, kSlot)) {
            if (m_stack.empty())
                return false;
            const SEntry a = pop();
            m_stack.push_back(addStep(SStep{unaryStepFor(op, source(a)), a.index}, a.source == kConstant));
            return true;
        }
        if (binaryStepFor(op, kSlot, kSlot)) {
            if (m_stack.size() < 2)
                return false;
            const SEntry b = pop();
            const SEntry a = pop();
            const int sa = source(a);
            const int sb = source(b);
            m_stack.push_back(addStep(SStep{binaryStepFor(op, sa, sb), a.index, b.index},
                                      a.source == kConstant && b.source == kConstant));
            if (sa == kPrevious && compareSelectStepFor(op, kSlot, kSlot, kSlot))
                m_compare = {op, m_d.steps.size() - 1, sb, b.index};
            return true;
        }
        return false;
    }

    // Min or Max of n arguments: one argument stays as it is; more fold from the last toward the
    // first. The folds in between keep their value at the top position, which no argument still
    // to be read occupies; the last lands where the first argument was.
    // True when the entry is the value of the last step and that step compares the value of the
    // step before it.
    bool fusesWithCompare(const SEntry& c) const {
        return c.source == kValue && c.step + 1 == m_d.steps.size() && m_compare.step == c.step &&
               m_compare.op != Op::End;
    }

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
            acc = addStepAt(SStep{binaryStepFor(op, source(x), source(acc)), x.index, acc.index}, out,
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
    if (!d->translated) {
        d->steps.clear();
        d->constants.clear();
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

bool Eval(const CPreparedCode& code, QList<SMeasVar>& vars, SMeasVar& result) {
    using namespace prepared;
    const CPreparedCode::SData* d = code.m_data.get();
    if (!d || !d->translated || vars.size() < d->base) {
        result = SMeasVar::number(0.0);
        if (!d)
            return false; // moved from: code of no bytes
        const unsigned char* bytes = d->code.constData();
        const auto size = static_cast<unsigned>(d->code.size());
        return RunCompiled(bytes, size, vars, result) || RunChecked(bytes, size, vars, result);
    }
    // Uninitialised on purpose: each step stores its value before any later step reads it.
    alignas(SMeasVar) unsigned char storage[kMaxDepth * sizeof(SMeasVar)];
    SMeasVar* const values = reinterpret_cast<SMeasVar*>(storage);
    const SMeasVar* const cells = vars.constData();
    const SMeasVar* const constants = d->constants.data();
    const SStep& first = d->steps.front();
    const SMeasVar previous = first.run(first, SMeasVar(), values, cells, constants);
    const SEntry r = d->result;
    const SMeasVar top = r.source == kPrevious ? previous
                         : r.source == kSlot   ? cells[r.index]
                         : r.source == kValue  ? values[r.index]
                                               : constants[r.index];
    // The table ends with the stack as the other runs leave it: the result alone above the base.
    const qsizetype logical = d->base + 1;
    if (vars.size() != logical)
        vars.resize(logical);
    vars.data()[d->base] = top;
    result = top;
    return true;
}

} // namespace mfl
