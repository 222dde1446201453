#pragma once
// The value cell of the measurement-function language and the opcodes of its byte code.
#include "tyxir/Export.h"
#include <cstdint>

enum class EMeasVarType : std::int32_t {
    Undefined = 0,
    Number = 1,
    Boolean = 2,
};

// A slot of a variable table, an entry of the operand stack or a result. A fresh cell is
// Undefined, false, 0.0; the field that does not apply to the type holds false or 0.0.
struct TYXIR_EXPORT SMeasVar {
    EMeasVarType type = EMeasVarType::Undefined;
    bool boolValue = false;
    double numValue = 0.0;

    static SMeasVar number(double v) { return {EMeasVarType::Number, false, v}; }
    static SMeasVar boolean(bool b) { return {EMeasVarType::Boolean, b, 0.0}; }
    static SMeasVar undefined() { return {}; }

    // Number gives its value, Boolean 1.0 or 0.0, Undefined 0.0.
    double numeric() const {
        switch (type) {
        case EMeasVarType::Number:
            return numValue;
        case EMeasVarType::Boolean:
            return boolValue ? 1.0 : 0.0;
        default:
            return 0.0;
        }
    }
    // Boolean gives its value, Number true when its magnitude exceeds 1e-100 (NaN is false),
    // Undefined false.
    bool truth() const {
        switch (type) {
        case EMeasVarType::Boolean:
            return boolValue;
        case EMeasVarType::Number:
            return numValue > 1e-100 || numValue < -1e-100;
        default:
            return false;
        }
    }

    friend TYXIR_EXPORT bool operator==(const SMeasVar&, const SMeasVar&) = default;
};

// One byte per instruction; SetStackBase, Push, Min and Max carry a 16-bit operand stored least
// significant byte first. Operator and function nodes of the parse tree carry the same numbers.
enum class EMeasOpcode : unsigned char {
    End = 0,
    SetStackBase = 1,
    Push = 2,
    Add = 3,
    Subtract = 4,
    Multiply = 5,
    Divide = 6,
    FloorDivide = 7,
    Modulo = 8,
    Power = 9,
    Log10 = 10,
    Ln = 11,
    // 12 is unused: no generated code contains it, and a run skips it.
    Sin = 13,
    Asin = 14,
    Cos = 15,
    Acos = 16,
    Tan = 17,
    Atan = 18,
    Sqrt = 19,
    Pi = 20,
    Negate = 21,
    Abs = 22,
    Euler = 23,
    DegToRad = 24,
    RadToDeg = 25,
    PushTrue = 26,
    PushFalse = 27,
    And = 28,
    Or = 29,
    Not = 30,
    Greater = 31,
    Less = 32,
    GreaterEqual = 33,
    LessEqual = 34,
    Equal = 35,
    NotEqual = 36,
    Select = 37,
    Floor = 38,
    Ceil = 39,
    Round = 40,
    ShiftLeft = 41,
    ShiftRight = 42,
    BitNot = 43,
    BitOr = 44,
    BitXor = 45,
    BitAnd = 46,
    ToBool = 47,
    ToNumber = 48,
    Min = 49,
    Max = 50,
};

// Operands are 16 bits wide: no compiled expression holds more slots, and no Min or Max more
// arguments, than this.
inline constexpr unsigned kMeasMaxOperand = 65535;
