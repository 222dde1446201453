// Test-only evaluator of the measurement-function language: reads one expression per line from
// standard input (UTF-8), compiles it against the test world, resolves and runs it, and writes one
// line per expression:
//   C                                  the expression does not compile
//   R <isBoolean> <unit> <value>        compiled and ran
//   F <isBoolean> <unit> <value>        compiled, but the run failed
//   X <isBoolean> <unit>                compiled, but a symbol could not be read
// where value is "U" (undefined), "B0"/"B1" (boolean) or "N" and the number in C's %a notation
// ("nan" for every NaN). With --code each compiled expression is preceded by a line holding its
// byte code.
#include "support/MeasTestWorld.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

std::string valueText(const SMeasVar& v) {
    switch (v.type) {
    case EMeasVarType::Boolean:
        return v.boolValue ? "B1" : "B0";
    case EMeasVarType::Number: {
        if (std::isnan(v.numValue))
            return "N nan";
        char buf[64];
        std::snprintf(buf, sizeof buf, "N %a", v.numValue);
        return buf;
    }
    default:
        return "U";
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool showCode = argc > 1 && std::strcmp(argv[1], "--code") == 0;
    mfltest::CMeasTestWorld world;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        QList<unsigned char> code;
        QList<SSymbol> symbols;
        QList<SMeasVar> vars;
        bool isBoolean = false;
        tyx::StandardUnit unit = tyx::StandardUnit::None;
        if (!mfl::Compile(world, code, symbols, vars, text, isBoolean, unit)) {
            std::cout << "C\n";
            continue;
        }
        if (showCode) {
            for (unsigned char b : code)
                std::cout << int(b) << ' ';
            std::cout << '\n';
        }
        SMeasVar result;
        const char* status = "R";
        if (!world.ResolveSymbols(symbols, vars)) {
            status = "X";
        } else if (!mfl::Eval(code, vars, result)) {
            status = "F";
        }
        std::cout << status << ' ' << (isBoolean ? 1 : 0) << ' ' << static_cast<int>(unit);
        if (status[0] != 'X')
            std::cout << ' ' << valueText(result);
        std::cout << '\n';
    }
    return 0;
}
