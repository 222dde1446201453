#pragma once
// Bare resource-tree requests for the Corvath benchmarks' replays of what a controller asks of a
// camera: each read throws when it fails, so a replay that does less work than the controller
// cannot pass unnoticed.
#include "restree/ResTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tyx::cam::bench {

// Joins texts by appending (GCC's bounds warnings misread "literal" + std::string).
template <class... T> std::string Cat(const T&... parts) {
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// Reads a text node; a failed read throws unless the node may be missing.
inline void ReadText(resSResTree* tree, const std::string& path, bool mustExist = true) {
    char* text = nullptr;
    if (resGetString(tree, path.c_str(), &text) != reserrOk) {
        if (mustExist)
            throw std::runtime_error(Cat("reading failed: ", path));
        return;
    }
    benchmark::DoNotOptimize(text);
    resFreeString(&text);
}

// Reads an int32 node; a failed read throws.
inline void ReadInt(resSResTree* tree, const char* path) {
    std::int32_t value = 0;
    if (resGetInt32(tree, path, &value) != reserrOk)
        throw std::runtime_error(Cat("reading failed: ", path));
    benchmark::DoNotOptimize(value);
}

// Lists a lens or filter branch and reads each entry's description, part and serial number (each
// of which may be missing, as the controllers allow).
inline void ReadList(resSResTree* tree, const char* branch, bool entriesMustExist = true) {
    char* list = nullptr;
    if (resGetChildren(tree, branch, &list) != reserrOk)
        throw std::runtime_error(Cat("listing failed: ", branch));
    for (const char* name = resGetFirstChild(list); name; name = resGetNextChild(name))
        for (const char* leaf : {".descr", ".PN", ".SN"})
            ReadText(tree, Cat(branch, ".", name, leaf), entriesMustExist);
    resFreeString(&list);
}

// The case query the controllers make once the lens is named: the four query writes, the result,
// the lens and filter lists, the values of cases 0 to count - 1 and the active case.
inline void ReadCaseQuery(resSResTree* tree, int count) {
    for (const char* leaf : {"le", "ds", "ap", "fi"})
        resSetString(tree, Cat(".image.ccase.query.", leaf).c_str(), leaf, true);
    ReadText(tree, ".image.ccase.query.result");
    ReadList(tree, ".calib.lens", false);
    ReadList(tree, ".calib.filter", false);
    for (int n = 0; n < count; ++n) {
        const std::string base = Cat(".calib.ccase.", std::to_string(n));
        double value = 0;
        bool enabled = false;
        if (resGetDouble(tree, Cat(base, ".TMin").c_str(), &value) != reserrOk ||
            resGetDouble(tree, Cat(base, ".TMax").c_str(), &value) != reserrOk ||
            resGetBool(tree, Cat(base, ".enabled").c_str(), &enabled) != reserrOk)
            throw std::runtime_error(Cat("reading failed: ", base));
        ReadText(tree, Cat(base, ".ID"));
    }
    ReadText(tree, ".image.ccase.ccase");
}

// The six field-of-view reads the controllers make: the focal length, the detector's size and
// pitch and the grabbed size, in their order (the paths without a leading dot, as they ask).
inline void ReadFieldOfView(resSResTree* tree) {
    double number = 0;
    std::int32_t count = 0;
    if (resGetDouble(tree, "image.flow.lens.focLen", &number) != reserrOk ||
        resGetInt32(tree, "image.flow.detector.geom.width", &count) != reserrOk ||
        resGetInt32(tree, "image.flow.detector.geom.height", &count) != reserrOk ||
        resGetDouble(tree, "image.flow.detector.geom.pitch", &number) != reserrOk ||
        resGetInt32(tree, "image.framegrab.ir.geom.width", &count) != reserrOk ||
        resGetInt32(tree, "image.framegrab.ir.geom.height", &count) != reserrOk)
        throw std::runtime_error("a field-of-view read failed");
    benchmark::DoNotOptimize(number);
    benchmark::DoNotOptimize(count);
}

} // namespace tyx::cam::bench
