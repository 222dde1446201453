// The settings words: one table per enumeration, its first row the fallback of both directions.
#include "tyxir/live/SettingsWords.h"

#include <QLatin1StringView>

namespace {

template <class E> struct SWord {
    E value;
    const char* word;
};

using RS = RecordSettingsModel;
using tyx::ir::EPretriggerLimitType;
using tyx::ir::EPretriggerRecordType;
using tyx::ir::ERecordMode;
using tyx::ir::ERecordType;

// The fallback stands first; the order of the rest is free.
constexpr SWord<ERecordMode> kRecordModes[] = {{ERecordMode::ToDisk, "ToDisk"},
                                               {ERecordMode::ToMemory, "ToMemory"}};
constexpr SWord<ERecordType> kRecordTypes[] = {{ERecordType::StartStop, "StartStop"},
                                               {ERecordType::NumFrames, "NumFrames"},
                                               {ERecordType::TimeSpan, "TimeSpan"}};
constexpr SWord<EPretriggerRecordType> kPretriggerRecordTypes[] = {
    {EPretriggerRecordType::NumFrames, "NumFrames"}, {EPretriggerRecordType::TimeSpan, "TimeSpan"}};
constexpr SWord<EPretriggerLimitType> kPretriggerLimitTypes[] = {
    {EPretriggerLimitType::FrameRate, "FrameRate"}, {EPretriggerLimitType::StretchBuffer, "StretchBuffer"}};
constexpr SWord<RS::ESTART_CONDITION> kStartConditions[] = {
    {RS::START_MANUAL, "Manual"},
    {RS::START_DATE_TIME, "DateTime"},
    {RS::START_REMOTE_TRIGGER, "RemoteTrigger"},
    {RS::START_HEADER_FIELD, "HeaderField"},
    {RS::START_MEASUREMENT_FUNCTION, "MeasurementFunction"}};
constexpr SWord<RS::ESTOP_CONDITION> kStopConditions[] = {
    {RS::STOP_MANUAL, "Manual"},
    {RS::STOP_NUM_FRAMES, "NumFrames"},
    {RS::STOP_DURATION, "Duration"},
    {RS::STOP_DATE_TIME, "DateTime"},
    {RS::STOP_REMOTE_TRIGGER, "RemoteTrigger"},
    {RS::STOP_HEADER_FIELD, "HeaderField"},
    {RS::STOP_MEASUREMENT_FUNCTION, "MeasurementFunction"}};
constexpr SWord<bool> kBools[] = {{false, "false"}, {true, "true"}};

template <class E, std::size_t N> const char* ToWord(const SWord<E> (&words)[N], E value) {
    for (const SWord<E>& entry : words)
        if (entry.value == value)
            return entry.word;
    return words[0].word;
}

template <class E, std::size_t N> E FromWord(const SWord<E> (&words)[N], QStringView text) {
    for (const SWord<E>& entry : words)
        if (text == QLatin1StringView(entry.word))
            return entry.value;
    return words[0].value;
}

} // namespace

const char* RecordModeToString(ERecordMode mode) {
    return ToWord(kRecordModes, mode);
}
ERecordMode ParseRecordMode(QStringView const& text) {
    return FromWord(kRecordModes, text);
}
const char* RecordTypeToString(ERecordType type) {
    return ToWord(kRecordTypes, type);
}
ERecordType ParseRecordType(QStringView const& text) {
    return FromWord(kRecordTypes, text);
}
const char* PretriggerRecordTypeToString(EPretriggerRecordType type) {
    return ToWord(kPretriggerRecordTypes, type);
}
EPretriggerRecordType ParsePretriggerRecordType(QStringView const& text) {
    return FromWord(kPretriggerRecordTypes, text);
}
const char* PretriggerLimitTypeToString(EPretriggerLimitType type) {
    return ToWord(kPretriggerLimitTypes, type);
}
EPretriggerLimitType ParsePretriggerLimitType(QStringView const& text) {
    return FromWord(kPretriggerLimitTypes, text);
}
const char* StartConditionToString(RS::ESTART_CONDITION condition) {
    return ToWord(kStartConditions, condition);
}
RS::ESTART_CONDITION ParseStartCondition(QStringView const& text) {
    return FromWord(kStartConditions, text);
}
const char* StopConditionToString(RS::ESTOP_CONDITION condition) {
    return ToWord(kStopConditions, condition);
}
RS::ESTOP_CONDITION ParseStopCondition(QStringView const& text) {
    return FromWord(kStopConditions, text);
}
const char* BoolToString(bool value) {
    return ToWord(kBools, value);
}
bool ParseBool(QStringView const& text) {
    return FromWord(kBools, text);
}
