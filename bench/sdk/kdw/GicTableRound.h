/*
 * Expands the same feature table twice, each time under another meaning of its entry macros: once
 * into calls on a live back-end, once into increments of a counter. In the call expansion every
 * entry gets its own output storage, goes through the call helpers or straight to the method, and
 * hands its status to one accumulator. The two expansions must cover the same entry kinds with one
 * step per entry, or a failure count can no longer be set against the number of getters.
 */
#pragma once
// One round of every getter of the GenICam back-end's feature table, each called once with preset
// 0 where it takes one, the statuses or-ed together (and the failing getters counted where asked);
// and the number of getters in a round.
#include "genicam/FeatureShapes.h"
#include "genicam/KDWSDKGenICam.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

namespace kdw::bench {

using C = CKDWSDKGenICam;

// Calls a getter with preset 0 first when it takes a preset.
template <class... P, class... A> std::uint32_t Get(C& s, std::uint32_t (C::*op)(P...), A... args) {
    // P comes from the method's signature and A from the call, so one parameter more than
    // arguments means a leading preset. A two-parameter getter given only &v has 2 == 1 + 1 and
    // receives 0 first; a one-parameter getter has 1 against 2 and is called as is. The test must
    // be constexpr because the branch not taken has the wrong number of arguments and would not
    // compile.
    if constexpr (sizeof...(P) == sizeof...(A) + 1)
        return (s.*op)(0, args...);
    else
        return (s.*op)(args...);
}

// Calls a field getter with one output per feature (and preset 0 first when it takes one).
template <class T, class Op, std::size_t... I>
std::uint32_t GetFields(C& s, Op op, T* outs, std::index_sequence<I...>) {
    // With I = 0, 1, 2 this passes &outs[0], &outs[1], &outs[2], so outs needs at least as many
    // elements as the sequence has indices.
    return Get(s, op, &outs[I]...);
}

// A getter's status, counted in *failed when it is not 0 and failed is given.
inline std::uint32_t Note(std::uint32_t code, int* failed) {
    // Adds to the caller's count without resetting it, so the caller sets it to zero before a
    // round.
    if (failed && code != 0)
        ++*failed;
    // The status passes through unchanged so that the macros can count and or it in one
    // expression.
    return code;
}

inline std::uint32_t TableRound(C& s, int* failed = nullptr) {
    std::uint32_t code = 0;
// The braces give each entry its own v, so the name can repeat throughout the function.
// DoNotOptimize keeps the compiler from dropping the output as unused.
#define KDW_GIC_GET(op, naming, feature, kind, lock)                                                         \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        code |= Note(Get(s, &C::op, &v), failed);                                                            \
        benchmark::DoNotOptimize(v);                                                                         \
    }
#define KDW_GIC_VALUE(get, set, naming, feature, kind, lock) KDW_GIC_GET(get, naming, feature, kind, lock)
#define KDW_GIC_GUARDED(get, set, naming, feature, kind, lock) KDW_GIC_GET(get, naming, feature, kind, lock)
#define KDW_GIC_QUERY(op, feature, query, lock)                                                              \
    {                                                                                                        \
        bool v = false;                                                                                      \
        code |= Note(s.op(&v), failed);                                                                      \
        benchmark::DoNotOptimize(v);                                                                         \
    }
// The buffer and its size are two arguments, so Get adds the preset only for a getter with three
// parameters.
#define KDW_GIC_TEXT(get, set, naming, feature, lock)                                                        \
    {                                                                                                        \
        char v[80];                                                                                          \
        code |= Note(Get(s, &C::get, v, static_cast<int>(sizeof v)), failed);                                \
        benchmark::DoNotOptimize(v);                                                                         \
    }
// The array length and the index sequence use the same KDW_GIC_COUNT, which keeps the pointers
// within v. However many fields it fills, the entry is one call and at most one failure.
#define KDW_GIC_FIELDS(get, set, naming, kind, lock, latch, commit, ...)                                     \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v[KDW_GIC_COUNT(__VA_ARGS__)] = {};                                          \
        code |=                                                                                              \
            Note(GetFields(s, &C::get, v, std::make_index_sequence<KDW_GIC_COUNT(__VA_ARGS__)>{}), failed);  \
        benchmark::DoNotOptimize(v);                                                                         \
    }
#define KDW_GIC_SELECTED(op, kind, lock, selector, feature, ...)                                             \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v[KDW_GIC_COUNT(__VA_ARGS__)] = {};                                          \
        code |=                                                                                              \
            Note(GetFields(s, &C::op, v, std::make_index_sequence<KDW_GIC_COUNT(__VA_ARGS__)>{}), failed);   \
        benchmark::DoNotOptimize(v);                                                                         \
    }
#define KDW_GIC_FALLBACK(get, set, kind, lock, own, common) KDW_GIC_GET(get, Plain, own, kind, lock)
#define KDW_GIC_CODE_TEXT(op, kind, lock, codeFeature, textFeature)                                          \
    {                                                                                                        \
        KDW_GIC_KIND(kind)::Sdk v{};                                                                         \
        char text[80];                                                                                       \
        code |= Note(s.op(&v, text, static_cast<int>(sizeof text)), failed);                                 \
        benchmark::DoNotOptimize(v);                                                                         \
        benchmark::DoNotOptimize(text);                                                                      \
    }
#include "genicam/FeatureTable.inc"
    // Zero means that every getter returned 0. Otherwise the bits are mixed: statuses 1 and 2 give
    // 3, which need not be the code of any getter.
    return code;
}

// The getters TableRound calls.
inline int TableGetterCount() {
    int count = 0;
// These names are defined above with other bodies and no #undef stands between, so this relies on
// the table file dropping them after use.
#define KDW_GIC_GET(op, naming, feature, kind, lock) ++count;
#define KDW_GIC_VALUE(get, set, naming, feature, kind, lock) ++count;
#define KDW_GIC_GUARDED(get, set, naming, feature, kind, lock) ++count;
#define KDW_GIC_QUERY(op, feature, query, lock) ++count;
#define KDW_GIC_TEXT(get, set, naming, feature, lock) ++count;
#define KDW_GIC_FIELDS(get, set, naming, kind, lock, latch, commit, ...) ++count;
#define KDW_GIC_SELECTED(op, kind, lock, selector, feature, ...) ++count;
#define KDW_GIC_FALLBACK(get, set, kind, lock, own, common) ++count;
#define KDW_GIC_CODE_TEXT(op, kind, lock, codeFeature, textFeature) ++count;
#include "genicam/FeatureTable.inc"
    return count;
}

} // namespace kdw::bench
