#include "tyxir/mfl/MeasInterpreter.h"

#include "MeasOpcodeKinds.h"

#include <cmath>
#include <limits>

IMeasFuncContext::~IMeasFuncContext() = default;

bool IMeasFuncContext::ResolveSymbols(QList<SSymbol>& symbols, QList<SMeasVar>& vars) {
    if (symbols.isEmpty())
        return true;
    SMeasVar* cells = vars.data();
    const auto count = static_cast<std::uint64_t>(vars.size());
    for (SSymbol& symbol : symbols) {
        if (symbol.slot >= count)
            return false;
        if (!GetValue(symbol, cells[symbol.slot]))
            return false;
    }
    return true;
}

namespace mfl {
namespace {

using Op = EMeasOpcode;

// The truncated pi and e of the language, and the degrees of one radian it converts with.
constexpr double kPi = 3.14159265;
constexpr double kEuler = 2.718281828;
constexpr double kDegreesPerRadian = 57.2958;

double bits(std::uint32_t v) {
    return static_cast<double>(v);
}

std::uint32_t low32(const SMeasVar& v) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(BitwiseInteger(v)));
}

// The value of a numeric operator of TYX_MFL_NUMERIC_OPERATORS.
double NumericOperator(Op op, double x, double y) {
    double r = 0.0;
    switch (op) {
    case Op::Add:
        r = x + y;
        break;
    case Op::Subtract:
        r = x - y;
        break;
    case Op::Multiply:
        r = x * y;
        break;
    case Op::Divide:
        r = x / y;
        break;
    case Op::FloorDivide:
        r = std::floor(x / y);
        break;
    case Op::Modulo:
        r = std::fmod(x, y);
        break;
    case Op::Power:
        r = std::pow(x, y);
        break;
    case Op::ShiftLeft:
        r = x * std::pow(2.0, y);
        break;
    default: // ShiftRight
        r = x / std::pow(2.0, y);
        break;
    }
    return r;
}

// The value of a numeric function of TYX_MFL_NUMERIC_FUNCTIONS.
double NumericFunction(Op op, double x) {
    double r = 0.0;
    switch (op) {
    case Op::Log10:
        r = std::log10(x);
        break;
    case Op::Ln:
        r = std::log(x);
        break;
    case Op::Sin:
        r = std::sin(x);
        break;
    case Op::Asin:
        r = std::asin(x);
        break;
    case Op::Cos:
        r = std::cos(x);
        break;
    case Op::Acos:
        r = std::acos(x);
        break;
    case Op::Tan:
        r = std::tan(x);
        break;
    case Op::Atan:
        r = std::atan(x);
        break;
    case Op::Sqrt:
        r = std::sqrt(x);
        break;
    case Op::Negate:
        r = -x;
        break;
    case Op::Abs:
        r = std::fabs(x);
        break;
    case Op::DegToRad:
        r = x / kDegreesPerRadian;
        break;
    case Op::RadToDeg:
        r = x * kDegreesPerRadian;
        break;
    case Op::Floor:
        r = std::floor(x);
        break;
    case Op::Ceil:
        r = std::ceil(x);
        break;
    case Op::Round:
        r = std::round(x);
        break;
    default: // ToNumber
        r = x;
        break;
    }
    return r;
}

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

// Starts on a cache line: otherwise the dispatch loop's speed shifts by several per cent with the
// size of unrelated code linked before it.
[[gnu::aligned(64)]] bool Eval(QList<unsigned char>& code, QList<SMeasVar>& vars, SMeasVar& result) {
    result = SMeasVar::number(0.0);
    unsigned pc = 0;
    if (code.isEmpty())
        return false;
    const unsigned size = static_cast<unsigned>(code.size());
    const unsigned char* bytes = code.constData();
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
