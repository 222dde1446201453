#include "tyxir/mfl/MeasInterpreter.h"

#include "MeasOpcodeKinds.h"
#include "MeasRules.h"
#include "tyxir/mfl/internal/MeasRuns.h"

#include <cmath>
#include <limits>

IMeasFuncContext::~IMeasFuncContext() = default;

namespace mfl {
namespace {

using Op = EMeasOpcode;

} // namespace

std::int64_t BitwiseInteger(const SMeasVar& v) {
    switch (v.type) {
    case EMeasVarType::Boolean:
        return v.boolValue ? 1 : 0;
    case EMeasVarType::Number: {
        const double x = v.numValue;
        if (std::isnan(x))
            return 0;
        // 2^63 is exactly representable; everything at or beyond it saturates.
        constexpr double kLimit = 9223372036854775808.0;
        if (x >= kLimit)
            return std::numeric_limits<std::int64_t>::max();
        if (x < -kLimit)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(x);
    }
    default:
        return 0;
    }
}

bool get_var(QList<unsigned char>& code, unsigned int& pc, unsigned int& value) {
    if (static_cast<qsizetype>(pc) + 1 >= code.size()) {
        value = 0;
        return false;
    }
    value = static_cast<unsigned>(code[pc]) + 256u * static_cast<unsigned>(code[pc + 1]);
    pc += 2;
    return true;
}

bool push(SMeasVar value, QList<SMeasVar>& stack, unsigned int& sp) {
    stack.resize(static_cast<qsizetype>(sp) + 1);
    stack[sp] = value;
    ++sp;
    return true;
}

// The operand stack of one run. It works on the table's storage directly: `logical` is the size
// the table has by the push rule (a push resizes it to sp + 1), `physical` the size of the list
// underneath, which only grows during the run; the list is cut to the logical size when the run
// ends. So a run allocates nothing once the list's capacity covers the slots and the deepest stack.
class CRunStack {
public:
    explicit CRunStack(QList<SMeasVar>& vars)
        : m_vars(vars), m_data(vars.data()), m_physical(vars.size()), m_logical(vars.size()) {}
    ~CRunStack() {
        if (m_logical != m_physical)
            m_vars.resize(m_logical);
    }

    unsigned sp = 0;

    qsizetype size() const { return m_logical; }
    const SMeasVar& at(qsizetype i) const { return m_data[i]; }

    void push(const SMeasVar& value) {
        const qsizetype target = static_cast<qsizetype>(sp) + 1;
        if (target > m_physical) {
            const SMeasVar copy = value; // the value may live in the storage that moves
            m_vars.resize(target);
            m_data = m_vars.data();
            m_physical = target;
            fillFresh();
            m_data[sp] = copy;
        } else {
            fillFresh();
            m_data[sp] = value;
        }
        m_logical = target;
        ++sp;
    }

    // A pop from an empty stack, or from above the table (after a stack base beyond it), fails;
    // the check is against 0, not against the stack base. The popped entry stays valid until the
    // next push; callers read its fields rather than copying it whole, because a 16-byte load of a
    // cell just written field by field stalls the CPU.
    const SMeasVar* pop() {
        if (sp == 0)
            return nullptr;
        --sp;
        if (static_cast<qsizetype>(sp) >= m_logical)
            return nullptr;
        return m_data + sp;
    }

private:
    // Entries between the old logical end and the stack pointer are fresh cells after a push.
    void fillFresh() {
        for (qsizetype i = m_logical; i < static_cast<qsizetype>(sp); ++i)
            m_data[i] = SMeasVar();
    }

    QList<SMeasVar>& m_vars;
    SMeasVar* m_data;
    qsizetype m_physical;
    qsizetype m_logical;
};

bool RunChecked(const unsigned char* bytes, unsigned size, QList<SMeasVar>& vars, SMeasVar& result) {
    unsigned pc = 0;
    if (size == 0)
        return false;
    CRunStack stack(vars);
    unsigned& sp = stack.sp;

    // The 16-bit operand at pc, as get_var reads it.
    auto operand = [&](unsigned& value) {
        if (pc + 1 >= size)
            return false;
        value = static_cast<unsigned>(bytes[pc]) + 256u * static_cast<unsigned>(bytes[pc + 1]);
        pc += 2;
        return true;
    };
    auto pop = [&](const SMeasVar*& out) {
        out = stack.pop();
        return out != nullptr;
    };
    auto pushNumber = [&](double v) {
        stack.push(SMeasVar::number(v));
        return true;
    };
    auto pushBool = [&](bool b) {
        stack.push(SMeasVar::boolean(b));
        return true;
    };
    auto pushVar = [&](const SMeasVar& v) {
        stack.push(v);
        return true;
    };

    const SMeasVar *a, *b, *c;
    for (;;) {
        const Op op = static_cast<Op>(bytes[pc++]);
        bool ok = true;
        switch (op) {
        case Op::End:
            if (const SMeasVar* top = stack.pop()) {
                result = *top;
                return true;
            }
            result = SMeasVar::undefined();
            return false;
        case Op::SetStackBase: {
            unsigned n;
            if (!operand(n))
                return false;
            sp = n;
            break;
        }
        case Op::Push: {
            unsigned i;
            if (!operand(i))
                return false;
            // Generated code never pushes beyond its table; other code fails cleanly.
            if (static_cast<qsizetype>(i) >= stack.size())
                return false;
            ok = pushVar(stack.at(i));
            break;
        }
            TYX_MFL_NUMERIC_OPERATORS(TYX_MFL_OPCODE_CASE)
            ok = pop(b) && pop(a) && pushNumber(NumericOperator(op, a->numeric(), b->numeric()));
            break;
            TYX_MFL_NUMERIC_FUNCTIONS(TYX_MFL_OPCODE_CASE)
            ok = pop(a) && pushNumber(NumericFunction(op, a->numeric()));
            break;
        case Op::Pi:
            ok = pushNumber(kPi);
            break;
        case Op::Euler:
            ok = pushNumber(kEuler);
            break;
        case Op::PushTrue:
            ok = pushBool(true);
            break;
        case Op::PushFalse:
            ok = pushBool(false);
            break;
        case Op::And:
        case Op::Or:
            if (!pop(b) || !pop(a))
                return false;
            ok = pushBool(op == Op::And ? (a->truth() && b->truth()) : (a->truth() || b->truth()));
            break;
        case Op::Not:
            if (!pop(a))
                return false;
            ok = pushBool(!a->truth());
            break;
        case Op::ToBool:
            if (!pop(a))
                return false;
            ok = pushBool(a->truth());
            break;
        case Op::Greater:
        case Op::Less:
        case Op::GreaterEqual:
        case Op::LessEqual: {
            if (!pop(b) || !pop(a))
                return false;
            const double x = a->numeric();
            const double y = b->numeric();
            bool r = false;
            if (op == Op::Greater)
                r = x > y;
            else if (op == Op::Less)
                r = x < y;
            else if (op == Op::GreaterEqual)
                r = x >= y;
            else
                r = x <= y;
            ok = pushBool(r);
            break;
        }
        case Op::Equal:
        case Op::NotEqual: {
            if (!pop(b) || !pop(a))
                return false;
            bool r = false;
            if (a->type == EMeasVarType::Boolean || b->type == EMeasVarType::Boolean) {
                r = (a->truth() == b->truth()) == (op == Op::Equal);
            } else {
                // A NaN difference (a NaN operand, or equal infinities) is neither equal nor not.
                const double d = std::fabs(a->numeric() - b->numeric());
                r = op == Op::Equal ? d < 1e-100 : d >= 1e-100;
            }
            ok = pushBool(r);
            break;
        }
        case Op::Select:
            if (!pop(c) || !pop(b) || !pop(a))
                return false;
            ok = pushVar(c->truth() ? *a : *b);
            break;
        case Op::BitNot:
            if (!pop(a))
                return false;
            ok = pushNumber(bits(~low32(*a)));
            break;
        case Op::BitOr:
        case Op::BitXor:
        case Op::BitAnd: {
            if (!pop(b) || !pop(a))
                return false;
            const std::uint32_t x = low32(*a);
            const std::uint32_t y = low32(*b);
            ok = pushNumber(bits(op == Op::BitOr ? (x | y) : op == Op::BitXor ? (x ^ y) : (x & y)));
            break;
        }
        case Op::Min:
        case Op::Max: {
            unsigned n;
            if (!operand(n))
                return false;
            if (n == 0)
                return false;
            const SMeasVar* v;
            if (!pop(v))
                return false;
            if (n == 1) {
                ok = pushVar(*v);
                break;
            }
            double acc = v->numeric();
            for (unsigned i = 1; i < n; ++i) {
                const SMeasVar* w;
                if (!pop(w))
                    return false;
                const double x = w->numeric();
                if (op == Op::Min ? x < acc : x > acc)
                    acc = x;
            }
            ok = pushNumber(acc);
            break;
        }
        default:
            // 12 and 51 to 255 are no operation.
            break;
        }
        if (!ok)
            return false;
        if (pc >= size)
            return false; // the code ended without End
    }
}

namespace {

// The deepest operand stack the compiled run holds; deeper code takes the checked run.
constexpr std::ptrdiff_t kCompiledDepth = 256;

} // namespace

// The compiled run keeps the checked run's invariant that the stack pointer never rises above the
// table's logical size: the base lies within the table and every push lands at the top. So the
// checked run's fresh-cell fills never happen, a pop of a nonempty stack never fails, and slot
// reads below the base see cells the run leaves alone. Every instruction but End ends with a push,
// so at End the table's logical end is the top of the stack. The checked run's failures (a pop of
// the empty stack, an operand past the end, a read above the base, a second SetStackBase, Min or
// Max of nothing) are left to it: the compiled run declines them before it has written anything.
// The top entry lives in a local, so a chain of operations passes values in registers.
[[gnu::aligned(64)]] bool RunCompiled(const unsigned char* bytes, unsigned size, QList<SMeasVar>& vars,
                                      SMeasVar& result) {
    unsigned base = 0;
    if (!GeneratorShaped(bytes, size, vars.size(), base))
        return false;
    const SMeasVar* const cells = vars.constData();

    // The entries below the top, bottom[0] the deepest; bottom[-1] takes the meaningless store of
    // the top of an empty stack. Uninitialised on purpose: each entry is stored before it is read.
    alignas(SMeasVar) unsigned char storage[(kCompiledDepth + 1) * sizeof(SMeasVar)];
    SMeasVar* const bottom = reinterpret_cast<SMeasVar*>(storage) + 1;
    // The top entry when depth > 0, field by field: a cell written by fields and read back whole
    // stalls the processor, and separate scalars stay in registers.
    EMeasVarType topType = EMeasVarType::Undefined;
    bool topBool = false;
    double topNumber = 0.0;
    auto setTop = [&](const SMeasVar& v) {
        topType = v.type;
        topBool = v.boolValue;
        topNumber = v.numValue;
    };
    std::ptrdiff_t depth = 0; // entries including the top

    // With End as the last byte, a one-byte instruction other than End never ends the code, so
    // pc < size holds at every fetch; an instruction with an operand also needs one byte after it.
    unsigned pc = 3;
    if (pc >= size)
        return false;

    // Each instruction dispatches the next through its own jump, so the processor predicts it from
    // the instruction before it. Indexed by opcode; 51 stands for every opcode from 51 on.
    static const void* const kHandlers[] = {
        &&op_End,        &&op_SetStackBase, &&op_Push,     &&op_Add,          &&op_Subtract,  &&op_Multiply,
        &&op_Divide,     &&op_FloorDivide,  &&op_Modulo,   &&op_Power,        &&op_Log10,     &&op_Ln,
        &&op_NoOp,       &&op_Sin,          &&op_Asin,     &&op_Cos,          &&op_Acos,      &&op_Tan,
        &&op_Atan,       &&op_Sqrt,         &&op_Pi,       &&op_Negate,       &&op_Abs,       &&op_Euler,
        &&op_DegToRad,   &&op_RadToDeg,     &&op_PushTrue, &&op_PushFalse,    &&op_And,       &&op_Or,
        &&op_Not,        &&op_Greater,      &&op_Less,     &&op_GreaterEqual, &&op_LessEqual, &&op_Equal,
        &&op_NotEqual,   &&op_Select,       &&op_Floor,    &&op_Ceil,         &&op_Round,     &&op_ShiftLeft,
        &&op_ShiftRight, &&op_BitNot,       &&op_BitOr,    &&op_BitXor,       &&op_BitAnd,    &&op_ToBool,
        &&op_ToNumber,   &&op_Min,          &&op_Max,      &&op_NoOp};
    static_assert(static_cast<unsigned>(Op::Max) == 50);
#define TYX_MFL_TOP (SMeasVar{topType, topBool, topNumber})
#define TYX_MFL_NEXT                                                                                         \
    do {                                                                                                     \
        const unsigned next = bytes[pc++];                                                                   \
        goto* kHandlers[next < 51 ? next : 51];                                                              \
    } while (false)
    // Pushes a new top entry; the old top moves to memory.
#define TYX_MFL_PUSH(value)                                                                                  \
    do {                                                                                                     \
        if (depth == kCompiledDepth)                                                                         \
            return false;                                                                                    \
        bottom[depth - 1] = TYX_MFL_TOP;                                                                     \
        setTop(value);                                                                                       \
        ++depth;                                                                                             \
    } while (false)
    // The operand of Push, Min and Max, with at least one byte left after it.
#define TYX_MFL_OPERAND(name)                                                                                \
    if (pc + 2 >= size)                                                                                      \
        return false;                                                                                        \
    const unsigned name = static_cast<unsigned>(bytes[pc]) + 256u * static_cast<unsigned>(bytes[pc + 1]);    \
    pc += 2

    TYX_MFL_NEXT;

op_End:
    if (depth == 0)
        return false;
    {
        // From the second run of the same code on, the table already has its size.
        const qsizetype logical = static_cast<qsizetype>(base) + depth;
        if (vars.size() != logical)
            vars.resize(logical);
        SMeasVar* out = vars.data() + base;
        for (std::ptrdiff_t i = 0; i + 1 < depth; ++i)
            out[i] = bottom[i];
        out[depth - 1] = TYX_MFL_TOP;
        result = TYX_MFL_TOP;
        return true;
    }
op_Push : {
    TYX_MFL_OPERAND(i);
    if (i >= base)
        return false;
    TYX_MFL_PUSH(cells[i]);
    TYX_MFL_NEXT;
}
#define TYX_MFL_COMPILED_OPERATOR(name)                                                                      \
    op_##name : if (depth < 2) return false;                                                                 \
    setTop(SMeasVar::number(NumericOperator(Op::name, bottom[depth - 2].numeric(), TYX_MFL_TOP.numeric()))); \
    --depth;                                                                                                 \
    TYX_MFL_NEXT;
    TYX_MFL_NUMERIC_OPERATORS(TYX_MFL_COMPILED_OPERATOR)
#undef TYX_MFL_COMPILED_OPERATOR
#define TYX_MFL_COMPILED_FUNCTION(name)                                                                      \
    op_##name : if (depth == 0) return false;                                                                \
    setTop(SMeasVar::number(NumericFunction(Op::name, TYX_MFL_TOP.numeric())));                              \
    TYX_MFL_NEXT;
    TYX_MFL_NUMERIC_FUNCTIONS(TYX_MFL_COMPILED_FUNCTION)
#undef TYX_MFL_COMPILED_FUNCTION
#define TYX_MFL_COMPILED_CONSTANT(name, value)                                                               \
    op_##name : TYX_MFL_PUSH(value);                                                                         \
    TYX_MFL_NEXT;
    TYX_MFL_COMPILED_CONSTANT(Pi, SMeasVar::number(kPi))
    TYX_MFL_COMPILED_CONSTANT(Euler, SMeasVar::number(kEuler))
    TYX_MFL_COMPILED_CONSTANT(PushTrue, SMeasVar::boolean(true))
    TYX_MFL_COMPILED_CONSTANT(PushFalse, SMeasVar::boolean(false))
#undef TYX_MFL_COMPILED_CONSTANT
    // Two operands: x below the top, y the top.
#define TYX_MFL_COMPILED_BINARY(name, kind, x, y, expression)                                                \
    op_##name : if (depth < 2) return false;                                                                 \
    {                                                                                                        \
        const auto x = bottom[depth - 2].kind();                                                             \
        const auto y = TYX_MFL_TOP.kind();                                                                   \
        setTop((expression));                                                                                \
    }                                                                                                        \
    --depth;                                                                                                 \
    TYX_MFL_NEXT;
    TYX_MFL_COMPILED_BINARY(And, truth, x, y, SMeasVar::boolean(x && y))
    TYX_MFL_COMPILED_BINARY(Or, truth, x, y, SMeasVar::boolean(x || y))
    TYX_MFL_COMPILED_BINARY(Greater, numeric, x, y, SMeasVar::boolean(x > y))
    TYX_MFL_COMPILED_BINARY(Less, numeric, x, y, SMeasVar::boolean(x < y))
    TYX_MFL_COMPILED_BINARY(GreaterEqual, numeric, x, y, SMeasVar::boolean(x >= y))
    TYX_MFL_COMPILED_BINARY(LessEqual, numeric, x, y, SMeasVar::boolean(x <= y))
#undef TYX_MFL_COMPILED_BINARY
op_Not:
    if (depth == 0)
        return false;
    setTop(SMeasVar::boolean(!TYX_MFL_TOP.truth()));
    TYX_MFL_NEXT;
op_ToBool:
    if (depth == 0)
        return false;
    setTop(SMeasVar::boolean(TYX_MFL_TOP.truth()));
    TYX_MFL_NEXT;
op_Equal:
op_NotEqual : {
    // The opcode is read back: the two share their rule.
    const bool equal = bytes[pc - 1] == static_cast<unsigned char>(Op::Equal);
    if (depth < 2)
        return false;
    const SMeasVar& a = bottom[depth - 2];
    bool r = false;
    if (a.type == EMeasVarType::Boolean || topType == EMeasVarType::Boolean) {
        r = (a.truth() == TYX_MFL_TOP.truth()) == equal;
    } else {
        const double d = std::fabs(a.numeric() - TYX_MFL_TOP.numeric());
        r = equal ? d < 1e-100 : d >= 1e-100;
    }
    setTop(SMeasVar::boolean(r));
    --depth;
    TYX_MFL_NEXT;
}
op_Select:
    if (depth < 3)
        return false;
    setTop(TYX_MFL_TOP.truth() ? bottom[depth - 3] : bottom[depth - 2]);
    depth -= 2;
    TYX_MFL_NEXT;
op_BitNot:
    if (depth == 0)
        return false;
    setTop(SMeasVar::number(bits(~low32(TYX_MFL_TOP))));
    TYX_MFL_NEXT;
op_BitOr:
op_BitXor:
op_BitAnd : {
    const unsigned char op = bytes[pc - 1];
    if (depth < 2)
        return false;
    const std::uint32_t x = low32(bottom[depth - 2]);
    const std::uint32_t y = low32(TYX_MFL_TOP);
    setTop(SMeasVar::number(bits(op == static_cast<unsigned char>(Op::BitOr)    ? (x | y)
                                 : op == static_cast<unsigned char>(Op::BitXor) ? (x ^ y)
                                                                                : (x & y))));
    --depth;
    TYX_MFL_NEXT;
}
op_Min:
op_Max : {
    const bool min = bytes[pc - 1] == static_cast<unsigned char>(Op::Min);
    TYX_MFL_OPERAND(n);
    if (n == 0 || depth < static_cast<std::ptrdiff_t>(n))
        return false;
    // The checked run pops the last argument first and folds toward the first. One argument is
    // pushed back whole.
    if (n > 1) {
        double acc = TYX_MFL_TOP.numeric();
        for (std::ptrdiff_t i = 2; i <= static_cast<std::ptrdiff_t>(n); ++i) {
            const double x = bottom[depth - i].numeric();
            if (min ? x < acc : x > acc)
                acc = x;
        }
        depth -= static_cast<std::ptrdiff_t>(n) - 1;
        setTop(SMeasVar::number(acc));
    }
    TYX_MFL_NEXT;
}
op_SetStackBase:
    return false;
op_NoOp:
    // 12 and 51 to 255 are no operation.
    TYX_MFL_NEXT;
#undef TYX_MFL_OPERAND
#undef TYX_MFL_PUSH
#undef TYX_MFL_NEXT
#undef TYX_MFL_TOP
}

// Starts on a cache line: otherwise the dispatch loop's speed shifts by several per cent with the
// size of unrelated code linked before it.
[[gnu::aligned(64)]] bool Eval(QList<unsigned char>& code, QList<SMeasVar>& vars, SMeasVar& result) {
    result = SMeasVar::number(0.0);
    const unsigned char* bytes = code.constData();
    const unsigned size = static_cast<unsigned>(code.size());
    if (RunCompiled(bytes, size, vars, result))
        return true;
    return RunChecked(bytes, size, vars, result);
}

bool Eval(QList<unsigned char>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars, SMeasVar& result,
          IMeasFuncContext* context) {
    const bool resolved = context ? context->ResolveSymbols(symbols, vars) : symbols.isEmpty();
    if (!resolved) {
        result = SMeasVar::number(0.0);
        return false;
    }
    return Eval(code, vars, result);
}

} // namespace mfl
