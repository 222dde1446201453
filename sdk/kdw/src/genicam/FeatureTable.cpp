// The bodies of the table's operations: every row of FeatureTable.inc becomes the one-line
// definition of its operations over the shape templates of FeatureShapes.h. The row's naming
// decides the parameters and the feature name, its lock whether the object lock is held.
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"

namespace shapes = kdw::genicam;

#define KDW_GIC_HOLD_Locked const Lock held(m_lock);
#define KDW_GIC_HOLD_Unlocked
#define KDW_GIC_HOLD(lock) KDW_GIC_HOLD_##lock

// The parameters before the value and the feature name they give.
#define KDW_GIC_ONE_Plain(T) T value
#define KDW_GIC_ONE_Preset(T) unsigned char preset, T value
#define KDW_GIC_ONE_PresetSuffix(T) unsigned char preset, T value
#define KDW_GIC_TEXT_Plain char *buffer, int size
#define KDW_GIC_TEXT_Preset unsigned char preset, char *buffer, int size
#define KDW_GIC_TEXT_PresetSuffix unsigned char preset, char *buffer, int size
// The preset alone (commands), the preset before further parameters (field rows), and the
// prefix and suffix of the field rows' names.
#define KDW_GIC_ONLY_Plain
#define KDW_GIC_ONLY_Preset unsigned char preset
#define KDW_GIC_ONLY_PresetSuffix unsigned char preset
#define KDW_GIC_LEAD_Plain
#define KDW_GIC_LEAD_Preset unsigned char preset,
#define KDW_GIC_LEAD_PresetSuffix unsigned char preset,
#define KDW_GIC_AFFIX_Plain "", ""
#define KDW_GIC_AFFIX_Preset PresetText(preset).c_str(), ""
#define KDW_GIC_AFFIX_PresetSuffix "", PresetText(preset).c_str()
#define KDW_GIC_NAME_Plain(feature) feature
#define KDW_GIC_NAME_Preset(feature) (PresetText(preset) + feature).c_str()
#define KDW_GIC_NAME_PresetSuffix(feature) (feature + PresetText(preset)).c_str()
#define KDW_GIC_WAIT_Wait true
#define KDW_GIC_WAIT_NoWait false

#define KDW_GIC_GET(op, naming, feature, kind, lock)                                                         \
    std::uint32_t CKDWSDKGenICam::op(KDW_GIC_ONE_##naming(KDW_GIC_KIND(kind)::Sdk*)) {                       \
        KDW_GIC_HOLD(lock)                                                                                   \
        return shapes::GetValue<KDW_GIC_KIND(kind)>(m_genicam, KDW_GIC_NAME_##naming(feature), value);       \
    }
#define KDW_GIC_SET(op, naming, feature, kind, lock)                                                         \
    std::uint32_t CKDWSDKGenICam::op(KDW_GIC_ONE_##naming(KDW_GIC_KIND(kind)::Sdk)) {                        \
        KDW_GIC_HOLD(lock)                                                                                   \
        return shapes::SetValue<KDW_GIC_KIND(kind)>(m_genicam, KDW_GIC_NAME_##naming(feature), value);       \
    }
#define KDW_GIC_VALUE(get, set, naming, feature, kind, lock)                                                 \
    KDW_GIC_GET(get, naming, feature, kind, lock)                                                            \
    KDW_GIC_SET(set, naming, feature, kind, lock)
#define KDW_GIC_GUARDED(get, set, naming, feature, kind, lock)                                               \
    std::uint32_t CKDWSDKGenICam::get(KDW_GIC_ONE_##naming(KDW_GIC_KIND(kind)::Sdk*)) {                      \
        KDW_GIC_HOLD(lock)                                                                                   \
        return shapes::GetGuarded<KDW_GIC_KIND(kind)>(m_genicam, KDW_GIC_NAME_##naming(feature), value);     \
    }                                                                                                        \
    std::uint32_t CKDWSDKGenICam::set(KDW_GIC_ONE_##naming(KDW_GIC_KIND(kind)::Sdk)) {                       \
        KDW_GIC_HOLD(lock)                                                                                   \
        return shapes::SetGuarded<KDW_GIC_KIND(kind)>(m_genicam, KDW_GIC_NAME_##naming(feature), value);     \
    }
#define KDW_GIC_TEXT(get, set, naming, feature, lock)                                                        \
    std::uint32_t CKDWSDKGenICam::get(KDW_GIC_TEXT_##naming) {                                               \
        KDW_GIC_HOLD(lock) return shapes::GetText(m_genicam, KDW_GIC_NAME_##naming(feature), buffer, size);  \
    }                                                                                                        \
    KDW_GIC_TEXT_SETTER(naming, feature, lock, set)
// A text row's setter, left out when the row names none.
#define KDW_GIC_TEXT_SETTER(naming, feature, lock, ...)                                                      \
    __VA_OPT__(KDW_GIC_SET(__VA_ARGS__, naming, feature, Text, lock))
#define KDW_GIC_COMMAND(op, naming, feature, wait, lock)                                                     \
    std::uint32_t CKDWSDKGenICam::op(KDW_GIC_ONLY_##naming) {                                                \
        KDW_GIC_HOLD(lock)                                                                                   \
        return shapes::Command(m_genicam, KDW_GIC_NAME_##naming(feature), KDW_GIC_WAIT_##wait);              \
    }
#define KDW_GIC_QUERY(op, feature, query, lock)                                                              \
    std::uint32_t CKDWSDKGenICam::op(bool* value) {                                                          \
        KDW_GIC_HOLD(lock) return shapes::Query(m_genicam, feature, shapes::EQuery::query, value);           \
    }
#define KDW_GIC_GET_FIELDS(op, naming, kind, lock, latch, ...)                                               \
    std::uint32_t CKDWSDKGenICam::op(                                                                        \
        KDW_GIC_LEAD_##naming KDW_GIC_FIELD_PARAMS(KDW_GIC_KIND(kind)::Sdk*, __VA_ARGS__)) {                 \
        KDW_GIC_HOLD(lock) const char* const names[] = {__VA_ARGS__};                                        \
        KDW_GIC_KIND(kind)::Sdk* const outs[] = {KDW_GIC_FIELD_ARGS(__VA_ARGS__)};                           \
        return shapes::GetFields<KDW_GIC_KIND(kind)>(m_genicam, KDW_GIC_AFFIX_##naming, latch, names, outs); \
    }
#define KDW_GIC_SET_FIELDS(op, naming, kind, lock, commit, ...)                                              \
    std::uint32_t CKDWSDKGenICam::op(                                                                        \
        KDW_GIC_LEAD_##naming KDW_GIC_FIELD_PARAMS(KDW_GIC_KIND(kind)::Sdk, __VA_ARGS__)) {                  \
        KDW_GIC_HOLD(lock) const char* const names[] = {__VA_ARGS__};                                        \
        const KDW_GIC_KIND(kind)::Sdk values[] = {KDW_GIC_FIELD_ARGS(__VA_ARGS__)};                          \
        return shapes::SetFields<KDW_GIC_KIND(kind)>(m_genicam, KDW_GIC_AFFIX_##naming, commit, names,       \
                                                     values);                                                \
    }
#define KDW_GIC_FIELDS(get, set, naming, kind, lock, latch, commit, ...)                                     \
    KDW_GIC_GET_FIELDS(get, naming, kind, lock, latch, __VA_ARGS__)                                          \
    KDW_GIC_SET_FIELDS(set, naming, kind, lock, commit, __VA_ARGS__)
#define KDW_GIC_SELECTED(op, kind, lock, selector, feature, ...)                                             \
    std::uint32_t CKDWSDKGenICam::op(KDW_GIC_FIELD_PARAMS(KDW_GIC_KIND(kind)::Sdk*, __VA_ARGS__)) {          \
        KDW_GIC_HOLD(lock) const long long entries[] = {__VA_ARGS__};                                        \
        KDW_GIC_KIND(kind)::Sdk* const outs[] = {KDW_GIC_FIELD_ARGS(__VA_ARGS__)};                           \
        return shapes::GetSelected<KDW_GIC_KIND(kind)>(m_genicam, selector, feature, entries, outs);         \
    }
#define KDW_GIC_FALLBACK(get, set, kind, lock, own, common)                                                  \
    std::uint32_t CKDWSDKGenICam::get(KDW_GIC_KIND(kind)::Sdk* value) {                                      \
        KDW_GIC_HOLD(lock)                                                                                   \
        return KDW_GIC_KIND(kind)::Read(m_genicam, shapes::FallBack(m_genicam, own, common), value);         \
    }                                                                                                        \
    std::uint32_t CKDWSDKGenICam::set(KDW_GIC_KIND(kind)::Sdk value) {                                       \
        KDW_GIC_HOLD(lock)                                                                                   \
        return KDW_GIC_KIND(kind)::Write(m_genicam, shapes::FallBack(m_genicam, own, common), value);        \
    }
#define KDW_GIC_CODE_TEXT(op, kind, lock, code, text)                                                        \
    std::uint32_t CKDWSDKGenICam::op(KDW_GIC_KIND(kind)::Sdk* value, char* buffer, int size) {               \
        KDW_GIC_HOLD(lock)                                                                                   \
        return shapes::GetCodeText<KDW_GIC_KIND(kind)>(m_genicam, code, text, value, buffer, size);          \
    }

#include "FeatureTable.inc"
