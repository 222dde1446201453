// libFuzzer target: the formula compiler and the stack machine, with a few symbols of every kind.
#include "TinyFormula.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tyx::cam::gic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTinyFormula f;
    f.AddVariable("X", "Width");
    f.AddVariable("Y", "Width.Max");
    f.AddConstant("A", STinyFormulaVar::Integer(7));
    f.AddConstant("B", STinyFormulaVar::Float(-2.5));
    f.AddConstant("C", STinyFormulaVar::Boolean(true));
    f.AddConstant("TO", STinyFormulaVar());
    try {
        f.Compile(text.c_str());
        f.SetConstant("TO", STinyFormulaVar::Integer(3));
        f.Evaluate();
    } catch (const std::exception&) {
    }
    return 0;
}
