#pragma once
// The bodies behind the rows of FeatureTable.inc, one function template per row shape. Each takes
// the node map and the feature names already built; the operation holds the lock (or not, as its
// row says) around the call. Outputs are written only on success unless a shape says otherwise.
#include "FeatureAccess.h"
#include "FeatureKinds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kdw::genicam {

inline constexpr std::uint32_t kShapeNotSupported = 2;

template <class K> std::uint32_t GetValue(GenICamPtr g, const char* name, typename K::Sdk* out) {
    return K::Read(g, name, out);
}

template <class K> std::uint32_t SetValue(GenICamPtr g, const char* name, typename K::Sdk value) {
    return K::Write(g, name, value);
}

// An optional feature asked for on every call: a camera without it behaves as one fixed at 0,
// reading 0, accepting 0 without a write and refusing any other value as not supported.
template <class K> std::uint32_t GetGuarded(GenICamPtr g, const char* name, typename K::Sdk* out) {
    if (!gicExists(g, name)) {
        *out = typename K::Sdk{};
        return 0;
    }
    return K::Read(g, name, out);
}

template <class K> std::uint32_t SetGuarded(GenICamPtr g, const char* name, typename K::Sdk value) {
    if (!gicExists(g, name))
        return value == typename K::Sdk{} ? 0 : kShapeNotSupported;
    return K::Write(g, name, value);
}

// The questions a presence row asks. Exists and Available always answer 0 and fill the output;
// ExistsThenBool reads the Boolean when the feature exists and answers false with 0 otherwise;
// AvailableThenBool does the same for a feature that exists and is available now.
enum class EQuery { Exists, Available, ExistsThenBool, AvailableThenBool };

inline std::uint32_t Query(GenICamPtr g, const char* name, EQuery query, bool* out) {
    switch (query) {
    case EQuery::Exists:
        *out = gicExists(g, name);
        return 0;
    case EQuery::Available:
        *out = gicIsAvailable(g, name);
        return 0;
    case EQuery::ExistsThenBool:
    case EQuery::AvailableThenBool:
        break;
    }
    const bool present = query == EQuery::ExistsThenBool ? gicExists(g, name) : gicIsAvailable(g, name);
    if (!present) {
        *out = false;
        return 0;
    }
    return gicGetBool(g, name, out);
}

inline std::uint32_t GetText(GenICamPtr g, const char* name, char* buffer, int size) {
    return gicGetString(g, name, buffer, size);
}

inline std::uint32_t Command(GenICamPtr g, const char* name, bool wait) {
    return gicExecute(g, name, wait);
}

// A feature name with the preset text in front or behind; the base name itself when both are
// empty (no copy then). Lives for the operation's statement.
class CFeatureName {
public:
    CFeatureName(const char* prefix, const char* base, const char* suffix) : m_name(base) {
        if (*prefix || *suffix) {
            m_text = std::string(prefix) + base + suffix;
            m_name = m_text.c_str();
        }
    }
    CFeatureName(const CFeatureName&) = delete;
    CFeatureName& operator=(const CFeatureName&) = delete;
    const char* c_str() const { return m_name; }

private:
    std::string m_text;
    const char* m_name;
};

// An ordered run of fields of one kind: an optional latch command (executed with wait before the
// reads), then each field in order, stored as soon as it is read; the first failure ends the run
// and what was stored before it stays. Every name takes the same prefix and suffix.
template <class K, std::size_t N>
std::uint32_t GetFields(GenICamPtr g, const char* prefix, const char* suffix, const char* latch,
                        const char* const (&names)[N], typename K::Sdk* const (&outs)[N]) {
    if (latch) {
        if (const std::uint32_t code = gicExecute(g, CFeatureName(prefix, latch, suffix).c_str(), true))
            return code;
    }
    for (std::size_t i = 0; i < N; ++i)
        if (const std::uint32_t code = K::Read(g, CFeatureName(prefix, names[i], suffix).c_str(), outs[i]))
            return code;
    return 0;
}

// Each field written in order, then an optional commit command executed with wait; the first
// failure ends the run and nothing written before it is rolled back.
template <class K, std::size_t N>
std::uint32_t SetFields(GenICamPtr g, const char* prefix, const char* suffix, const char* commit,
                        const char* const (&names)[N], const typename K::Sdk (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (const std::uint32_t code = K::Write(g, CFeatureName(prefix, names[i], suffix).c_str(), values[i]))
            return code;
    return commit ? gicExecute(g, CFeatureName(prefix, commit, suffix).c_str(), true) : 0;
}

// One value feature read once per selector entry: the entry is selected by its integer value, then
// the value read into the entry's output. The first failure ends the run; the selector stays on
// the last entry selected.
template <class K, std::size_t N>
std::uint32_t GetSelected(GenICamPtr g, const char* selector, const char* feature,
                          const long long (&entries)[N], typename K::Sdk* const (&outs)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (const std::uint32_t code = gicSetEnumValue(g, selector, entries[i]))
            return code;
        if (const std::uint32_t code = K::Read(g, feature, outs[i]))
            return code;
    }
    return 0;
}

// A feature of its own where the camera has it, else the common one; asked on every call.
inline const char* FallBack(GenICamPtr g, const char* own, const char* common) {
    return gicExists(g, own) ? own : common;
}

// A code, then the text that goes with it into the caller's buffer; the code stays stored when
// the text fails.
template <class K>
std::uint32_t GetCodeText(GenICamPtr g, const char* codeFeature, const char* textFeature,
                          typename K::Sdk* code, char* buffer, int size) {
    if (const std::uint32_t status = K::Read(g, codeFeature, code))
        return status;
    return gicGetString(g, textFeature, buffer, size);
}

} // namespace kdw::genicam

// The spellings shared by every expansion of the table.
#define KDW_GIC_KIND(kind) kdw::genicam::S##kind
#define KDW_GIC_CAT(a, b) KDW_GIC_CAT_(a, b)
#define KDW_GIC_CAT_(a, b) a##b
// The number of features of a field row (up to eight).
#define KDW_GIC_COUNT(...) KDW_GIC_COUNT_(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define KDW_GIC_COUNT_(a1, a2, a3, a4, a5, a6, a7, a8, n, ...) n
// The parameters of a field row's operation, v1 to vn of type T, and their names.
#define KDW_GIC_PARAMS_1(T) T v1
#define KDW_GIC_PARAMS_2(T) KDW_GIC_PARAMS_1(T), T v2
#define KDW_GIC_PARAMS_3(T) KDW_GIC_PARAMS_2(T), T v3
#define KDW_GIC_PARAMS_4(T) KDW_GIC_PARAMS_3(T), T v4
#define KDW_GIC_PARAMS_5(T) KDW_GIC_PARAMS_4(T), T v5
#define KDW_GIC_PARAMS_6(T) KDW_GIC_PARAMS_5(T), T v6
#define KDW_GIC_PARAMS_7(T) KDW_GIC_PARAMS_6(T), T v7
#define KDW_GIC_PARAMS_8(T) KDW_GIC_PARAMS_7(T), T v8
#define KDW_GIC_ARGS_1 v1
#define KDW_GIC_ARGS_2 KDW_GIC_ARGS_1, v2
#define KDW_GIC_ARGS_3 KDW_GIC_ARGS_2, v3
#define KDW_GIC_ARGS_4 KDW_GIC_ARGS_3, v4
#define KDW_GIC_ARGS_5 KDW_GIC_ARGS_4, v5
#define KDW_GIC_ARGS_6 KDW_GIC_ARGS_5, v6
#define KDW_GIC_ARGS_7 KDW_GIC_ARGS_6, v7
#define KDW_GIC_ARGS_8 KDW_GIC_ARGS_7, v8
#define KDW_GIC_FIELD_PARAMS(T, ...) KDW_GIC_CAT(KDW_GIC_PARAMS_, KDW_GIC_COUNT(__VA_ARGS__))(T)
#define KDW_GIC_FIELD_ARGS(...) KDW_GIC_CAT(KDW_GIC_ARGS_, KDW_GIC_COUNT(__VA_ARGS__))
