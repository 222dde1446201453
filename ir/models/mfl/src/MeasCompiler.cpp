#include "tyxir/mfl/MeasCompiler.h"

#include "MeasOpcodeKinds.h"

#include <QVariant>
#include <deque>

using tyx::StandardUnit;

namespace mfl {
namespace {

using Op = EMeasOpcode;

void emitOp(QList<unsigned char>& code, Op op) {
    code.append(static_cast<unsigned char>(op));
}

void emitWithOperand(QList<unsigned char>& code, Op op, unsigned operand) {
    code.append(static_cast<unsigned char>(op));
    code.append(static_cast<unsigned char>(operand & 0xFF));
    code.append(static_cast<unsigned char>((operand >> 8) & 0xFF));
}

// A new slot, unless the table is full.
bool newSlot(QList<SMeasVar>& vars, double value, unsigned& slot) {
    if (static_cast<unsigned>(vars.size()) >= kMeasMaxOperand)
        return false;
    slot = static_cast<unsigned>(vars.size());
    vars.append(SMeasVar::number(value));
    return true;
}

// One node of the walk: the children's facts are gathered before the node's own step, which
// writes the node's own facts into the place its parent (or the caller) gave it.
struct SFrame {
    unsigned node;
    bool* isBoolean;
    StandardUnit* unit;
    int nextChild = 0;
    bool ok = true;
    bool childBoolean[3] = {false, false, false};
    StandardUnit childUnit[3] = {StandardUnit::None, StandardUnit::None, StandardUnit::None};
};

unsigned childOf(const SParseNode& n, int which) {
    return which == 0 ? n.left : which == 1 ? n.right : n.cond;
}

bool symbolStep(IMeasSymbolResolver& resolver, const SParseNode& n, QList<unsigned char>& code,
                QList<SSymbol>& symbols, QList<SMeasVar>& vars, SFrame& f) {
    SSymbol fresh;
    if (!ParseSymbol(resolver, fresh, n.text, *f.isBoolean, *f.unit))
        return false;
    for (const SSymbol& known : symbols) {
        if (known.sameValueAs(fresh)) {
            emitWithOperand(code, Op::Push, static_cast<unsigned>(known.slot));
            return true;
        }
    }
    unsigned slot;
    if (!newSlot(vars, 0.0, slot))
        return false;
    fresh.slot = slot;
    symbols.append(std::move(fresh));
    emitWithOperand(code, Op::Push, slot);
    return true;
}

bool ownStep(IMeasSymbolResolver& resolver, QList<SParseNode>& nodes, QList<unsigned char>& code,
             QList<SSymbol>& symbols, QList<SMeasVar>& vars, SFrame& f) {
    const SParseNode& n = nodes[f.node];
    const unsigned char op = n.op;
    switch (op) {
    case SParseNode::SymbolRef:
        return symbolStep(resolver, n, code, symbols, vars, f);
    case SParseNode::Literal: {
        unsigned slot;
        if (!newSlot(vars, LiteralValue(n.text), slot))
            return false;
        emitWithOperand(code, Op::Push, slot);
        *f.isBoolean = false;
        *f.unit = StandardUnit::None;
        return true;
    }
    case SParseNode::ArgList:
        *f.isBoolean = f.childBoolean[0] && f.childBoolean[1];
        *f.unit = CombineUnits(f.childUnit[0], f.childUnit[1]);
        return true;
    default:
        break;
    }

    switch (static_cast<Op>(op)) {
        TYX_MFL_NUMERIC_OPERATORS(TYX_MFL_OPCODE_CASE)
    case Op::BitOr:
    case Op::BitXor:
    case Op::BitAnd:
        code.append(op);
        *f.isBoolean = false;
        *f.unit = CombineUnits(f.childUnit[0], f.childUnit[1]);
        return true;
        TYX_MFL_NUMERIC_FUNCTIONS(TYX_MFL_OPCODE_CASE)
    case Op::BitNot:
        code.append(op);
        *f.isBoolean = false;
        *f.unit = f.childUnit[0];
        return true;
    case Op::Pi:
    case Op::Euler:
        code.append(op);
        *f.isBoolean = false;
        *f.unit = StandardUnit::None;
        return true;
    case Op::PushTrue:
    case Op::PushFalse:
    case Op::And:
    case Op::Or:
    case Op::Not:
    case Op::Greater:
    case Op::Less:
    case Op::GreaterEqual:
    case Op::LessEqual:
    case Op::Equal:
    case Op::NotEqual:
    case Op::ToBool:
        code.append(op);
        *f.isBoolean = true;
        *f.unit = StandardUnit::None;
        return true;
    case Op::Select:
        code.append(op);
        *f.isBoolean = f.childBoolean[0] && f.childBoolean[1];
        *f.unit = CombineUnits(f.childUnit[0], f.childUnit[1]);
        return true;
    case Op::Min:
    case Op::Max: {
        const unsigned count = CountArgs(nodes, n.left);
        if (count > kMeasMaxOperand)
            return false;
        emitWithOperand(code, static_cast<Op>(op), count);
        *f.isBoolean = false;
        *f.unit = f.childUnit[0];
        return true;
    }
    default:
        // Kinds the parser never makes: nothing is emitted and nothing written.
        return true;
    }
}

} // namespace

double LiteralValue(const QString& text) {
    bool ok = false;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        const uint v = text.toUInt(&ok, 0);
        return ok ? static_cast<double>(v) : 0.0;
    }
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

bool GenerateCode(IMeasSymbolResolver& resolver, QList<SParseNode>& nodes, unsigned int node,
                  QList<unsigned char>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars, bool& isBoolean,
                  StandardUnit& unit) {
    if (node == SParseNode::kNone)
        return true;
    const unsigned nodeCount = static_cast<unsigned>(nodes.size());
    if (node >= nodeCount)
        return false;

    // A deque keeps its elements in place as it grows, so the frames' result pointers into their
    // parents stay valid.
    std::deque<SFrame> stack;
    stack.push_back(SFrame{node, &isBoolean, &unit});
    for (;;) {
        SFrame& f = stack.back();
        if (f.nextChild < 3) {
            const int which = f.nextChild++;
            const unsigned child = childOf(nodes[f.node], which);
            if (child == SParseNode::kNone)
                continue;
            // A parser tree is acyclic and no deeper than its node count; anything else is refused.
            if (child >= nodeCount || stack.size() > nodeCount)
                return false;
            stack.push_back(SFrame{child, &f.childBoolean[which], &f.childUnit[which]});
            continue;
        }
        const bool ok = ownStep(resolver, nodes, code, symbols, vars, f) && f.ok;
        stack.pop_back();
        if (stack.empty())
            return ok;
        if (!ok)
            stack.back().ok = false;
    }
}

bool Compile(IMeasSymbolResolver& resolver, QList<unsigned char>& code, QList<SSymbol>& symbols,
             QList<SMeasVar>& vars, const QString& expression, bool& isBoolean, StandardUnit& unit) {
    code.clear();
    symbols.clear();
    vars.clear();

    SParseStuff s;
    unsigned root = SParseNode::kNone;
    if (!ParseExpression(expression, s, root))
        return false;

    emitWithOperand(code, Op::SetStackBase, 0);
    if (!GenerateCode(resolver, s.nodes, root, code, symbols, vars, isBoolean, unit)) {
        code.clear();
        return false;
    }
    emitOp(code, Op::End);
    const unsigned slotCount = static_cast<unsigned>(vars.size());
    code[1] = static_cast<unsigned char>(slotCount & 0xFF);
    code[2] = static_cast<unsigned char>((slotCount >> 8) & 0xFF);
    return true;
}

bool EvalExpression(IMeasSymbolResolver& resolver, IMeasFuncContext& context, const QString& expression,
                    SMeasVar& result) {
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    bool isBoolean = false;
    StandardUnit unit = StandardUnit::None;
    if (!Compile(resolver, code, symbols, vars, expression, isBoolean, unit)) {
        result = SMeasVar::undefined();
        return false;
    }
    if (!context.ResolveSymbols(symbols, vars)) {
        result = SMeasVar::number(0.0);
        return false;
    }
    return Eval(code, vars, result);
}

bool ExpressionValid(IMeasSymbolResolver& resolver, IMeasFuncContext& context, const QString& expression) {
    SMeasVar scratch;
    return EvalExpression(resolver, context, expression, scratch);
}

QVariantMap ValidateExpression(IMeasSymbolResolver& resolver, IMeasFuncContext& context,
                               const QString& expression) {
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    bool isBoolean = false;
    StandardUnit unit = StandardUnit::None;
    bool valid = false;
    if (Compile(resolver, code, symbols, vars, expression, isBoolean, unit)) {
        SMeasVar result;
        valid = context.ResolveSymbols(symbols, vars) && Eval(code, vars, result);
    } else {
        isBoolean = false;
        unit = StandardUnit::None;
    }
    QVariantMap map;
    map.insert(QStringLiteral("valid"), valid);
    map.insert(QStringLiteral("isBoolean"), isBoolean);
    map.insert(QStringLiteral("unit"), QVariant::fromValue(unit));
    return map;
}

} // namespace mfl
