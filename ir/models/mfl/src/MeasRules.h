#pragma once
// The value rules of the opcodes that every run of the byte code shares, so that each run gives
// bit for bit the same numbers.
#include "tyxir/mfl/MeasInterpreter.h"
#include "tyxir/mfl/MeasVar.h"

#include <cmath>
#include <cstdint>

namespace mfl {

// The truncated pi and e of the language, and the degrees of one radian it converts with.
constexpr double kPi = 3.14159265;
constexpr double kEuler = 2.718281828;
constexpr double kDegreesPerRadian = 57.2958;

// SMeasVar::numeric() and truth() with the usual type first, so that its case is the straight path
// of the code; the same values.
[[gnu::always_inline]] inline double NumberOf(const SMeasVar& v) {
    if (v.type == EMeasVarType::Number) [[likely]]
        return v.numValue;
    return v.numeric();
}
[[gnu::always_inline]] inline bool TruthOf(const SMeasVar& v) {
    if (v.type == EMeasVarType::Boolean) [[likely]]
        return v.boolValue;
    return v.truth();
}

inline double bits(std::uint32_t v) {
    return static_cast<double>(v);
}

inline std::uint32_t low32(const SMeasVar& v) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(BitwiseInteger(v)));
}

// The value of a numeric operator of TYX_MFL_NUMERIC_OPERATORS. Inlined so that the run of
// compiled code, which calls it with a constant opcode, keeps only the one operation.
[[gnu::always_inline]] inline double NumericOperator(EMeasOpcode op, double x, double y) {
    double r = 0.0;
    switch (op) {
    case EMeasOpcode::Add:
        r = x + y;
        break;
    case EMeasOpcode::Subtract:
        r = x - y;
        break;
    case EMeasOpcode::Multiply:
        r = x * y;
        break;
    case EMeasOpcode::Divide:
        r = x / y;
        break;
    case EMeasOpcode::FloorDivide:
        r = std::floor(x / y);
        break;
    case EMeasOpcode::Modulo:
        r = std::fmod(x, y);
        break;
    case EMeasOpcode::Power:
        r = std::pow(x, y);
        break;
    case EMeasOpcode::ShiftLeft:
        r = x * std::pow(2.0, y);
        break;
    default: // ShiftRight
        r = x / std::pow(2.0, y);
        break;
    }
    return r;
}

// The value of a numeric function of TYX_MFL_NUMERIC_FUNCTIONS (inlined as NumericOperator).
[[gnu::always_inline]] inline double NumericFunction(EMeasOpcode op, double x) {
    double r = 0.0;
    switch (op) {
    case EMeasOpcode::Log10:
        r = std::log10(x);
        break;
    case EMeasOpcode::Ln:
        r = std::log(x);
        break;
    case EMeasOpcode::Sin:
        r = std::sin(x);
        break;
    case EMeasOpcode::Asin:
        r = std::asin(x);
        break;
    case EMeasOpcode::Cos:
        r = std::cos(x);
        break;
    case EMeasOpcode::Acos:
        r = std::acos(x);
        break;
    case EMeasOpcode::Tan:
        r = std::tan(x);
        break;
    case EMeasOpcode::Atan:
        r = std::atan(x);
        break;
    case EMeasOpcode::Sqrt:
        r = std::sqrt(x);
        break;
    case EMeasOpcode::Negate:
        r = -x;
        break;
    case EMeasOpcode::Abs:
        r = std::fabs(x);
        break;
    case EMeasOpcode::DegToRad:
        r = x / kDegreesPerRadian;
        break;
    case EMeasOpcode::RadToDeg:
        r = x * kDegreesPerRadian;
        break;
    case EMeasOpcode::Floor:
        r = std::floor(x);
        break;
    case EMeasOpcode::Ceil:
        r = std::ceil(x);
        break;
    case EMeasOpcode::Round:
        r = std::round(x);
        break;
    default: // ToNumber
        r = x;
        break;
    }
    return r;
}

} // namespace mfl
