#include "GicTableRows.h"

#include <cstring>
#include <limits>

namespace kdw::test {

namespace {

using C = CKDWSDKGenICam;

template <class T> SValue FromSdk(T v) {
    SValue out;
    if constexpr (std::is_same_v<T, const char*>)
        out.text = v;
    else if constexpr (std::is_floating_point_v<T>)
        out.real = static_cast<double>(v);
    else
        out.integer = static_cast<long long>(v);
    return out;
}

// A text argument points into the value it came from, which outlives the call.
template <class T> T ToSdk(const SValue& v) {
    if constexpr (std::is_same_v<T, const char*>)
        return v.text.c_str();
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(v.real);
    else
        return static_cast<T>(v.integer);
}

template <class T> T Sentinel() {
    if constexpr (std::is_same_v<T, bool>)
        return true;
    else
        return static_cast<T>(77);
}

template <class T> SValue Distinct(const SCatalogueFeature& f, const SFakeValue& current, int index) {
    if (f.kind == "string") {
        SValue v;
        v.text = "sweep " + std::to_string(index);
        return v;
    }
    if constexpr (std::is_same_v<T, bool>) {
        return FromSdk<bool>(current.integer == 0);
    } else if constexpr (std::is_same_v<T, const char*>) {
        return SValue{};
    } else if constexpr (std::is_floating_point_v<T>) {
        return FromSdk<T>(static_cast<T>(0.1) + static_cast<T>(index));
    } else {
        if (f.kind == "enum") {
            for (auto e = f.entries.rbegin(); e != f.entries.rend(); ++e)
                if (e->value != current.integer)
                    return FromSdk<T>(static_cast<T>(e->value));
        }
        if (f.ranged)
            return FromSdk<T>(static_cast<T>(current.integer == f.maximum ? f.minimum : f.maximum));
        // Beyond the range of the next narrower type, and with the top bit set where unsigned.
        if constexpr (std::is_same_v<T, unsigned char>)
            return FromSdk<T>(static_cast<T>(201 + index));
        else if constexpr (std::is_same_v<T, unsigned short>)
            return FromSdk<T>(static_cast<T>(40001 + index));
        else if constexpr (std::is_same_v<T, unsigned int>)
            return FromSdk<T>(3000000001u + static_cast<unsigned>(index));
        else if constexpr (std::is_same_v<T, long long>)
            return FromSdk<T>(5000000000LL + index);
        else
            return FromSdk<T>(static_cast<T>(-5 - index));
    }
}

template <class T> SFakeValue Stored(const SValue& v) {
    SFakeValue out;
    out.integer = v.integer;
    out.real = v.real;
    out.text = v.text;
    return out;
}

// Calls op with the preset first when it takes one.
template <class... P, class... A>
std::uint32_t Call(C& s, std::uint32_t (C::*op)(P...), std::uint8_t preset, A&&... args) {
    if constexpr (sizeof...(P) == sizeof...(A) + 1)
        return (s.*op)(preset, std::forward<A>(args)...);
    else
        return (s.*op)(std::forward<A>(args)...);
}

STableRow MakeRow(const char* get, const char* set, EShape shape, std::vector<std::string> features) {
    STableRow row;
    row.get = get;
    row.set = set;
    row.shape = shape;
    row.features = std::move(features);
    return row;
}

template <class K> STableRow Kinded(STableRow row) {
    using T = typename K::Sdk;
    row.distinct = Distinct<T>;
    row.stored = Stored<T>;
    return row;
}

template <class K, class Op> void AddWrite(STableRow& row, Op op) {
    using T = typename K::Sdk;
    row.write = [op](C& s, std::uint8_t preset, const std::vector<SValue>& v) {
        return Call(s, op, preset, ToSdk<T>(v.at(0)));
    };
}

template <class K, class Op> void AddRead(STableRow& row, Op op) {
    using T = typename K::Sdk;
    row.read = [op](C& s, std::uint8_t preset, std::vector<SValue>& v, bool& untouched) {
        T out = Sentinel<T>();
        const std::uint32_t code = Call(s, op, preset, &out);
        untouched = out == Sentinel<T>();
        if (code == 0)
            v.assign(1, FromSdk<T>(out));
        return code;
    };
}

template <class Op> void AddTextRead(STableRow& row, Op op) {
    row.read = [op](C& s, std::uint8_t preset, std::vector<SValue>& v, bool& untouched) {
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        const std::uint32_t code = Call(s, op, preset, buffer, static_cast<int>(sizeof buffer));
        untouched = buffer[0] == '#';
        if (code == 0) {
            v.assign(1, SValue{});
            v[0].text = buffer;
        }
        return code;
    };
}

template <class T, class Op, std::size_t... I>
std::uint32_t WriteFields(C& s, Op op, std::uint8_t preset, const std::vector<SValue>& v,
                          std::index_sequence<I...>) {
    return Call(s, op, preset, ToSdk<T>(v.at(I))...);
}

template <class T, class Op, std::size_t... I>
std::uint32_t ReadFields(C& s, Op op, std::uint8_t preset, T* outs, std::index_sequence<I...>) {
    return Call(s, op, preset, &outs[I]...);
}

template <class K, std::size_t N, class Op> void AddFieldWrite(STableRow& row, Op op) {
    using T = typename K::Sdk;
    row.write = [op](C& s, std::uint8_t preset, const std::vector<SValue>& v) {
        return WriteFields<T>(s, op, preset, v, std::make_index_sequence<N>{});
    };
}

template <class K, std::size_t N, class Op> void AddFieldRead(STableRow& row, Op op) {
    using T = typename K::Sdk;
    row.read = [op](C& s, std::uint8_t preset, std::vector<SValue>& v, bool& untouched) {
        T outs[N];
        for (T& out : outs)
            out = Sentinel<T>();
        const std::uint32_t code = ReadFields<T>(s, op, preset, outs, std::make_index_sequence<N>{});
        untouched = true;
        for (const T& out : outs)
            untouched = untouched && out == Sentinel<T>();
        if (code == 0) {
            v.clear();
            for (const T& out : outs)
                v.push_back(FromSdk<T>(out));
        }
        return code;
    };
}

template <class K, class Op> void AddCodeTextRead(STableRow& row, Op op) {
    using T = typename K::Sdk;
    row.read = [op](C& s, std::uint8_t, std::vector<SValue>& v, bool& untouched) {
        T code = Sentinel<T>();
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        const std::uint32_t status = (s.*op)(&code, buffer, static_cast<int>(sizeof buffer));
        untouched = code == Sentinel<T>() && buffer[0] == '#';
        if (status == 0) {
            v.assign(2, SValue{});
            v[0] = FromSdk<T>(code);
            v[1].text = buffer;
        }
        return status;
    };
}

template <class Op> std::uint32_t CallCommand(C& s, Op op, std::uint8_t preset) {
    return Call(s, op, preset);
}

#define KDW_T_LOCKED_Locked true
#define KDW_T_LOCKED_Unlocked false
#define KDW_T_WAIT_Wait true
#define KDW_T_WAIT_NoWait false

std::vector<STableRow> Expand() {
    std::vector<STableRow> rows;
#define KDW_T_PAIR(shape, get, set, feature, kind, lock)                                                     \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow(#get, #set, shape, {feature}));                   \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddWrite<KDW_GIC_KIND(kind)>(row, &C::set);                                                          \
        AddRead<KDW_GIC_KIND(kind)>(row, &C::get);                                                           \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_VALUE(get, set, naming, feature, kind, lock)                                                 \
    KDW_T_PAIR(EShape::Value, get, set, feature, kind, lock)
#define KDW_GIC_GUARDED(get, set, naming, feature, kind, lock)                                               \
    KDW_T_PAIR(EShape::Guarded, get, set, feature, kind, lock)
#define KDW_GIC_GET(op, naming, feature, kind, lock)                                                         \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow(#op, "", EShape::Get, {feature}));                \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddRead<KDW_GIC_KIND(kind)>(row, &C::op);                                                            \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_SET(op, naming, feature, kind, lock)                                                         \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow("", #op, EShape::Set, {feature}));                \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddWrite<KDW_GIC_KIND(kind)>(row, &C::op);                                                           \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_TEXT(get, set, naming, feature, lock)                                                        \
    {                                                                                                        \
        STableRow row = Kinded<kdw::genicam::SText>(MakeRow(#get, #set, EShape::Text, {feature}));           \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        KDW_T_TEXT_WRITE(row, set)                                                                           \
        AddTextRead(row, &C::get);                                                                           \
        rows.push_back(row);                                                                                 \
    }
// A text row's setter, when it names one.
#define KDW_T_TEXT_WRITE(row, ...) __VA_OPT__(AddWrite<kdw::genicam::SText>(row, &C::__VA_ARGS__);)
#define KDW_GIC_COMMAND(op, naming, feature, waits, lock)                                                    \
    {                                                                                                        \
        STableRow row = MakeRow("", #op, EShape::Command, {feature});                                        \
        row.command = feature;                                                                               \
        row.wait = KDW_T_WAIT_##waits;                                                                       \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        row.call = [](C& s, std::uint8_t preset, bool&) { return CallCommand(s, &C::op, preset); };          \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_QUERY(op, feature, query, lock)                                                              \
    {                                                                                                        \
        STableRow row = MakeRow(#op, "", EShape::Query, {feature});                                          \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        row.call = [](C& s, std::uint8_t, bool& answer) { return s.op(&answer); };                           \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_FIELDS(get, set, naming, kind, lock, before, after, ...)                                     \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow(#get, #set, EShape::Fields, {__VA_ARGS__}));      \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        row.latch = before;                                                                                  \
        row.command = after;                                                                                 \
        row.wait = true;                                                                                     \
        AddFieldWrite<KDW_GIC_KIND(kind), KDW_GIC_COUNT(__VA_ARGS__)>(row, &C::set);                         \
        AddFieldRead<KDW_GIC_KIND(kind), KDW_GIC_COUNT(__VA_ARGS__)>(row, &C::get);                          \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_SET_FIELDS(op, naming, kind, lock, after, ...)                                               \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow("", #op, EShape::SetFields, {__VA_ARGS__}));      \
        row.command = after;                                                                                 \
        row.wait = true;                                                                                     \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddFieldWrite<KDW_GIC_KIND(kind), KDW_GIC_COUNT(__VA_ARGS__)>(row, &C::op);                          \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_SELECTED(op, kind, lock, select, feature, ...)                                               \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow(#op, "", EShape::Selected, {feature}));           \
        row.selector = select;                                                                               \
        row.entries = {__VA_ARGS__};                                                                         \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddFieldRead<KDW_GIC_KIND(kind), KDW_GIC_COUNT(__VA_ARGS__)>(row, &C::op);                           \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_FALLBACK(get, set, kind, lock, own, shared)                                                  \
    {                                                                                                        \
        STableRow row = Kinded<KDW_GIC_KIND(kind)>(MakeRow(#get, #set, EShape::FallBack, {own}));            \
        row.common = shared;                                                                                 \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddWrite<KDW_GIC_KIND(kind)>(row, &C::set);                                                          \
        AddRead<KDW_GIC_KIND(kind)>(row, &C::get);                                                           \
        rows.push_back(row);                                                                                 \
    }
#define KDW_GIC_CODE_TEXT(op, kind, lock, codeFeature, textFeature)                                          \
    {                                                                                                        \
        STableRow row =                                                                                      \
            Kinded<KDW_GIC_KIND(kind)>(MakeRow(#op, "", EShape::CodeText, {codeFeature, textFeature}));      \
        row.locked = KDW_T_LOCKED_##lock;                                                                    \
        AddCodeTextRead<KDW_GIC_KIND(kind)>(row, &C::op);                                                    \
        rows.push_back(row);                                                                                 \
    }
#include "genicam/FeatureTable.inc"
    return rows;
}

} // namespace

const std::vector<STableRow>& TableRows() {
    static const std::vector<STableRow> rows = Expand();
    return rows;
}

} // namespace kdw::test
