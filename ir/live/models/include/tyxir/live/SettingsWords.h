#pragma once
// The words in which the analysis library's own XML settings files spell enumerations and flags:
// the record settings file, and the user correction settings for the booleans. Writing maps each
// value to its word, a value outside the list to the word of the fallback; reading compares
// exactly and case-sensitively and maps every other text, an empty one included, to the fallback.
#include "tyx/ir/RecordOptions.h"
#include "tyxir/Export.h"
#include "tyxir/live/RecordSettingsModel.h"

#include <QStringView>

// "ToMemory" (0), "ToDisk" (1); fallback to disk.
TYXIR_EXPORT const char* RecordModeToString(tyx::ir::ERecordMode mode);
TYXIR_EXPORT tyx::ir::ERecordMode ParseRecordMode(QStringView const& text);
// "NumFrames" (0), "TimeSpan" (1), "StartStop" (2); fallback start/stop.
TYXIR_EXPORT const char* RecordTypeToString(tyx::ir::ERecordType type);
TYXIR_EXPORT tyx::ir::ERecordType ParseRecordType(QStringView const& text);
// "NumFrames" (0), "TimeSpan" (1); fallback number of frames.
TYXIR_EXPORT const char* PretriggerRecordTypeToString(tyx::ir::EPretriggerRecordType type);
TYXIR_EXPORT tyx::ir::EPretriggerRecordType ParsePretriggerRecordType(QStringView const& text);
// "FrameRate" (0), "StretchBuffer" (1); fallback frame rate.
TYXIR_EXPORT const char* PretriggerLimitTypeToString(tyx::ir::EPretriggerLimitType type);
TYXIR_EXPORT tyx::ir::EPretriggerLimitType ParsePretriggerLimitType(QStringView const& text);
// "Manual", "DateTime", "RemoteTrigger", "HeaderField", "MeasurementFunction"; fallback manual.
TYXIR_EXPORT const char* StartConditionToString(RecordSettingsModel::ESTART_CONDITION condition);
TYXIR_EXPORT RecordSettingsModel::ESTART_CONDITION ParseStartCondition(QStringView const& text);
// "Manual", "NumFrames", "Duration", "DateTime", "RemoteTrigger", "HeaderField",
// "MeasurementFunction"; fallback manual.
TYXIR_EXPORT const char* StopConditionToString(RecordSettingsModel::ESTOP_CONDITION condition);
TYXIR_EXPORT RecordSettingsModel::ESTOP_CONDITION ParseStopCondition(QStringView const& text);
// "true" and "false"; only the exact text "true" reads as true.
TYXIR_EXPORT const char* BoolToString(bool value);
TYXIR_EXPORT bool ParseBool(QStringView const& text);
