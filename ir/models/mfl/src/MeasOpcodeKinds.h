#pragma once
// The opcode families that the code generator and the interpreter must agree on: what the
// generator types as a number of a given unit, the interpreter evaluates as numbers. Each list
// takes a macro X(name) that is given every opcode name of the family.

// clang-format off
// Two numbers in, one number out, in the combined unit of the two: arithmetic and the shifts.
#define TYX_MFL_NUMERIC_OPERATORS(X) \
    X(Add) X(Subtract) X(Multiply) X(Divide) X(FloorDivide) X(Modulo) X(Power) X(ShiftLeft) X(ShiftRight)

// One number in, one number out, in the unit of the argument.
#define TYX_MFL_NUMERIC_FUNCTIONS(X) \
    X(Log10) X(Ln) X(Sin) X(Asin) X(Cos) X(Acos) X(Tan) X(Atan) X(Sqrt) X(Negate) X(Abs) \
    X(DegToRad) X(RadToDeg) X(Floor) X(Ceil) X(Round) X(ToNumber)
// clang-format on

// A case label of an opcode, for switches over a family.
#define TYX_MFL_OPCODE_CASE(name) case EMeasOpcode::name:
