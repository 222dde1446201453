#pragma once
// CTinyFormula: the formula engine behind the interpreter's SwissKnife and converter nodes and
// behind inline register address formulas.
//
// It keeps named symbols (constants, and variables bound to features of the map), compiles one
// formula text in the SwissKnife syntax into a compact byte code, and runs that byte code on a
// small stack machine that keeps integers, floating-point numbers and booleans apart.
//
// Every failure raises std::runtime_error with a fixed text. One engine must not be evaluated
// from two threads at the same time: evaluation writes the value slots and the stack.
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TiXmlDocument;

namespace tyx::cam::gic {

// Hash of feature names used by the interpreter's name map: h = (h << 8) + c over the signed
// characters, folding the top byte back in whenever it becomes non-zero.
struct STinyNameHash {
    std::size_t operator()(const tyx::CString& name) const noexcept;
};

// Name to node; holds one reference of each node.
using TTinyFeatureMap = std::unordered_map<tyx::CString, tyx::TSharedPtr<IFeature>, STinyNameHash>;

// A value of the engine: only the member that type names counts.
struct STinyFormulaVar {
    enum EType : std::uint32_t { tUndefined = 0, tInteger = 1, tFloat = 2, tBoolean = 3 };
    std::uint32_t type = tUndefined;
    std::uint8_t boolValue = 0;
    double floatValue = 0.0;
    std::int64_t intValue = 0;

    static STinyFormulaVar Integer(std::int64_t v) {
        STinyFormulaVar r;
        r.type = tInteger;
        r.intValue = v;
        return r;
    }
    static STinyFormulaVar Float(double v) {
        STinyFormulaVar r;
        r.type = tFloat;
        r.floatValue = v;
        return r;
    }
    static STinyFormulaVar Boolean(bool v) {
        STinyFormulaVar r;
        r.type = tBoolean;
        r.boolValue = v ? 1 : 0;
        return r;
    }
};

// An engine value as a number: booleans count as 0 or 1, floats truncate towards zero (saturating)
// for the integer form, an undefined value is 0.
double FormulaToDouble(const STinyFormulaVar& v);
std::int64_t FormulaToInt64(const STinyFormulaVar& v);

// One node of the parse tree. Children are indices into the node vector (kNone: no child).
// Binary operators use first (left) and second (right); unary operators and one-argument
// functions use first; the conditional uses first (if true), second (if false), third (condition).
struct STinyParseNode {
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint8_t kind = 0;
    tyx::CString text;
    std::uint32_t first = kNone;
    std::uint32_t second = kNone;
    std::uint32_t third = kNone;
};

// Parser state: the text, the current position and the nodes made so far.
struct SParseStuff {
    const char* text = "";
    std::uint32_t position = 0;
    std::vector<STinyParseNode> nodes;
    // Nesting depth of the recursive descent; deeper formulas are refused so that hostile text
    // cannot exhaust the stack.
    std::uint32_t depth = 0;
    // Named sub-expressions (name, text): a name among them is parsed as its text, in place.
    const std::vector<std::pair<tyx::CString, tyx::CString>>* expressions = nullptr;
};

// The parse trees of the formula texts compiled on this thread while one of these lives:
// descriptions repeat the same formulas many times over, and each text is then parsed once. The
// interpreter keeps one for the duration of a load.
class CTinyFormulaParses {
public:
    CTinyFormulaParses();
    ~CTinyFormulaParses();
    CTinyFormulaParses(const CTinyFormulaParses&) = delete;
    CTinyFormulaParses& operator=(const CTinyFormulaParses&) = delete;

    // The code a parse compiled to for one symbol table (the symbols' names in order): the same
    // text over the same symbols compiles to the same code and literals.
    struct SCode {
        std::vector<tyx::CString> symbols;
        std::vector<std::uint8_t> code;
        std::vector<STinyFormulaVar> literals;
        std::size_t stack = 0;
    };
    struct SEntry {
        SParseStuff parse;
        std::uint32_t root = STinyParseNode::kNone;
        std::vector<SCode> codes;
    };
    // The installed one of this thread; null when none is.
    static CTinyFormulaParses* current();
    // The entry of that text, null when there is none yet.
    SEntry* Find(const std::string& text);
    SEntry& Keep(const std::string& text, SEntry entry);

private:
    std::unordered_map<std::string, SEntry> m_entries;
    CTinyFormulaParses* m_outer;
};

class CTinyFormula {
public:
    // Node kinds and instruction codes share one numbering.
    enum EOp : std::uint8_t {
        opSymbol = 0, // node: a symbol; instruction: halt
        opNumber = 1, // node: a literal; instruction: set the stack base
        opPush = 2,
        opAdd,
        opSub,
        opMul,
        opDiv,
        opModulus,
        opPow,
        opLog,
        opLn,
        opSquare,
        opSin,
        opAsin,
        opCos,
        opAcos,
        opTan,
        opAtan,
        opSqrt,
        opPi,
        opNot,
        opAbs,
        opE,
        opExp,
        opTrunc,
        opTrunc2,
        opFloor,
        opCeil,
        opRound,
        opRound2,
        opSgn,
        opTrue,
        opFalse,
        opBooleanAnd,
        opBooleanOr,
        opBooleanNot,
        opGreaterThan,
        opLessThan,
        opGreaterEqual,
        opLessEqual,
        opEqual,
        opNotEqual,
        opBitwiseAnd,
        opBitwiseOr,
        opBitwiseXor,
        opBitwiseNot,
        opShiftLeft,
        opShiftRight,
        opConditional = 48,
    };

    struct SSymbol {
        enum EKind : std::uint32_t { kConstant = 0, kValue = 1, kMin = 2, kMax = 3, kInc = 4 };
        std::uint32_t kind = kConstant;
        tyx::CString name;
        // For variables the text given to AddVariable (feature name with its suffix); empty for
        // constants. It is the key that ResolveVariables looks up.
        tyx::CString reference;
        std::uint16_t valueIndex = 0;
        // Borrowed; null until resolved, always null for constants. The owner of the features
        // keeps them alive while the engine evaluates.
        IFeature* feature = nullptr;
        // The feature as the kind its type() names, cast once when resolved; null when it is
        // not of that kind.
        void* asKind = nullptr;
    };

    CTinyFormula() = default;

    // A variable named name bound to reference: a feature name, optionally with ".Min", ".Max"
    // or ".Inc" for the feature's limits.
    void AddVariable(const char* name, const char* reference);
    void AddConstant(const char* name, STinyFormulaVar value);
    // A named sub-expression: a formula compiled afterwards may use name for (text). Names are
    // shared with the symbols; an expression may use the expressions added before it.
    void AddExpression(const char* name, const char* text);
    // Writes the value of the first symbol of that name (constants and variables alike).
    void SetConstant(const char* name, STinyFormulaVar value);
    // Parses and compiles the text; a non-null document receives a dump of the symbols and the
    // parse tree.
    void Compile(const char* formula, TiXmlDocument* debugXml = nullptr);
    // Binds every variable to its feature; a reference missing from the map raises
    // std::out_of_range "Node <name> referenced by <referrer> does not exist.", and one to self
    // (the node that holds the formula, its limits included) the error of a cycle.
    void ResolveVariables(const TTinyFeatureMap& features, const char* referrer = "a formula",
                          const IFeature* self = nullptr);
    // Refreshes the variables, then runs the byte code.
    STinyFormulaVar Evaluate();
    // The refresh step alone: symbols in the order they were added, stopping at the first one
    // that cannot be read (every later symbol keeps its slot value).
    void UpdateVariables();
    // Writes a listing of the byte code to a new text file and hands back the open stream (the
    // caller closes it); null when the file cannot be made.
    FILE* EmitAssembly(const char* path);

    const std::vector<STinyFormulaVar>& values() const { return m_values; }
    const std::vector<std::uint8_t>& code() const { return m_code; }
    const std::vector<SSymbol>& symbols() const { return m_symbols; }

    // The mnemonic of an instruction code ("error" for an unknown code).
    static const char* Mnemonic(std::uint8_t code);

private:
    std::uint16_t NewSlot(STinyFormulaVar value);
    const SSymbol* FindSymbol(const char* name) const;
    bool Run(STinyFormulaVar& result);
    void Generate(const SParseStuff& parse, std::uint32_t node);
    void DumpTree(const SParseStuff& parse, std::uint32_t root, TiXmlDocument* doc) const;

    // Value slots (one per symbol, then one per literal), with the evaluation stack behind them.
    std::vector<STinyFormulaVar> m_values;
    std::vector<std::uint8_t> m_code;
    std::vector<SSymbol> m_symbols;
    std::vector<std::pair<tyx::CString, tyx::CString>> m_expressions;
    // Number of value slots; m_values holds them first and the stack behind them.
    std::size_t m_slotCount = 0;
};

} // namespace tyx::cam::gic
