// revert: the applied settings back into the edited ones, announcing each property that changed.
// The option records are compared field by field against a copy of the edits; the record type
// has no property of its own and the derived texts are left to the properties' listeners.
#include "tyxir/live/RecordSettingsModel.h"

namespace {

using RS = RecordSettingsModel;
using Signal = void (RS::*)();

// Puts the applied settings back in three ways. The stop condition goes through its setter, the
// settings held directly in Settings are copied one at a time by member pointer, and the four
// option records are copied whole. For the records, tables pair each field with its signal, and a
// copy taken just before shows which signals to send. The records must come after the stop
// condition, because its setter changes the record options. The memory figures are recalculated at
// the end, since the tables carry no cascade.
bool Same(const tyx::ir::STimeSpan& a, const tyx::ir::STimeSpan& b) {
    return a.toMilliseconds() == b.toMilliseconds();
}
// Serves the remaining field types through their own ==. For a time span the overload above is the
// better match, so spans are compared by their milliseconds.
template <class T> bool Same(const T& a, const T& b) {
    return a == b;
}

// One field of an option record and the property signal that announces it.
template <class R> struct SField {
    // A plain function pointer is enough, because the lambdas in the macro capture nothing. True
    // means the field differs.
    bool (*differs)(const R&, const R&);
    Signal signal;
};
// Builds one table row. A field of an option record without a row is still restored by revert, but
// no signal tells the views about it, so a new property needs its row here.
#define TYXIR_RS_FIELD(R, field, signal)                                                                     \
    SField<R> {                                                                                              \
        [](const R& a, const R& b) { return !Same(a.field, b.field); }, &RS::signal                          \
    }

// Rows are checked from top to bottom, which is also the order of the signals.
const SField<tyx::ir::SPretriggerOptions> kPre[] = {
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, recordType, pretriggerFullConditionChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, timeSpan, pretriggerDurationChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, enabled, pretriggerEnabledChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, frameRate, pretriggerRecordRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, useFrameRateLimiter, pretriggerLimitRecordRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, numFrames, pretriggerNumFramesChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, frameRateLimitType, pretriggerRecordRateLimitTypeChanged)};
// The same fields as in kPre, since both phases share an option type, but paired with the
// post-trigger properties' signals.
const SField<tyx::ir::SPretriggerOptions> kPost[] = {
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, recordType, posttriggerStopConditionChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, timeSpan, posttriggerDurationChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, enabled, posttriggerEnabledChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, frameRate, posttriggerRecordRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, useFrameRateLimiter, posttriggerLimitRecordRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, numFrames, posttriggerNumFramesChanged),
    TYXIR_RS_FIELD(tyx::ir::SPretriggerOptions, frameRateLimitType, posttriggerRecordRateLimitTypeChanged)};
// The directory is part of the file name options, though its property is named after the
// recording.
const SField<tyx::ir::SFileNameOptions> kFileNameFields[] = {
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, usePrefix, filenameUsePrefixChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, prefix, filenamePrefixChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, useSuffix, filenameUseSuffixChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, suffix, filenameSuffixChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, useCount, filenameUseCountChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, countStep, filenameCountStepChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, countDigits, filenameCountDigitsChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, useTime, filenameUseTimeChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, useCameraIdentity, filenameUseCameraIdentityChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, useOverwriteProtection, filenameUseOverwriteProtectionChanged),
    TYXIR_RS_FIELD(tyx::ir::SFileNameOptions, directory, recordDirectoryChanged)};
// Covers the acquisition and display rates as well as periodic recording. It reads the same option
// record as kRecord and is kept apart so that its signals come last.
const SField<tyx::ir::SRecordOptions> kPeriodic[] = {
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, periodic, periodicChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, periodicTimeSpan, periodicIntervalChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, periodicManualStop, periodicManualStopChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, periodicNumSamples, periodicNumSamplesChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, periodicSingleFile, periodicSingleFileChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, useAcquisitionRate, useAcquisitionRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, acquisitionRate, acquisitionRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, useDisplay, displayWhileRecordingChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, useDisplayRate, useDisplayRateChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, displayRate, displayRateChanged)};
// Announced before the pre-trigger fields.
const SField<tyx::ir::SRecordOptions> kRecord[] = {
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, mode, recordModeChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, numFrames, numFramesChanged),
    TYXIR_RS_FIELD(tyx::ir::SRecordOptions, timeSpan, durationChanged)};
#undef TYXIR_RS_FIELD

} // namespace

void RecordSettingsModel::revert() {
    // Written out rather than passed to take, because the condition's own signal and the details
    // signal are the whole effect here.
    if (m_edited.startCondition != m_applied.startCondition) {
        m_edited.startCondition = m_applied.startCondition;
        emit startConditionChanged();
        emit startConditionDetailsChanged();
    }
    // With the setter's own effects; the record options it touches are taken back below.
    setStopCondition(m_applied.stopCondition);

    // Takes back one member of Settings, named by a member pointer, if it was edited. The value is
    // stored before the signal, so a listener reads the applied one; the cascade then refreshes
    // the dependent text. An unedited member sends nothing.
    auto take = [this](auto field, Signal signal, unsigned cascade) {
        if (m_edited.*field == m_applied.*field)
            return;
        m_edited.*field = m_applied.*field;
        emit(this->*signal)();
        Cascade(cascade);
    };
    take(&Settings::startHeaderField, &RS::startHeaderFieldChanged, TYXIR_RS_START_DETAILS);
    take(&Settings::startHeaderInvert, &RS::startHeaderInvertChanged, TYXIR_RS_START_DETAILS);
    take(&Settings::stopHeaderField, &RS::stopHeaderFieldChanged, TYXIR_RS_STOP_DETAILS);
    take(&Settings::stopHeaderInvert, &RS::stopHeaderInvertChanged, TYXIR_RS_STOP_DETAILS);
    take(&Settings::startTime, &RS::startTimeChanged, TYXIR_RS_START_DETAILS);
    take(&Settings::stopTime, &RS::stopTimeChanged, TYXIR_RS_STOP_DETAILS);
    take(&Settings::startRemoteInvert, &RS::startRemoteInvertChanged, TYXIR_RS_START_DETAILS);
    take(&Settings::stopRemoteInvert, &RS::stopRemoteInvertChanged, TYXIR_RS_STOP_DETAILS);
    take(&Settings::startFunction, &RS::startFunctionChanged, TYXIR_RS_START_DETAILS);
    take(&Settings::stopFunction, &RS::stopFunctionChanged, TYXIR_RS_STOP_DETAILS);
    // The setup names appear in no details text, so they need no cascade.
    take(&Settings::startFunctionSetupName, &RS::startFunctionSetupNameChanged, TYXIR_RS_NONE);
    take(&Settings::stopFunctionSetupName, &RS::stopFunctionSetupNameChanged, TYXIR_RS_NONE);
    take(&Settings::startFunctionInvert, &RS::startFunctionInvertChanged, TYXIR_RS_START_DETAILS);
    take(&Settings::stopFunctionInvert, &RS::stopFunctionInvertChanged, TYXIR_RS_STOP_DETAILS);
    take(&Settings::autoRearm, &RS::autoRearmChanged, TYXIR_RS_NONE);

    // Taken after setStopCondition, so that it holds what the setter left behind. Say the edits
    // stop after a number of frames in memory mode, and manual stop with memory mode is applied:
    // the setter switches to disk and announces it, this copy records disk, and the comparison
    // below announces the return to memory. A copy taken earlier would hold memory and miss that
    // last signal.
    const Settings kept = m_edited;
    // All four records are in place before the first signal of the tables, so a listener that
    // reads another property already gets its applied value.
    m_edited.record = m_applied.record;
    m_edited.pre = m_applied.pre;
    m_edited.post = m_applied.post;
    m_edited.fileName = m_applied.fileName;
    // Generic because the tables differ in length and record type. The signal is sent through the
    // member pointer stored in the row.
    auto announce = [this](const auto& fields, const auto& before, const auto& after) {
        for (const auto& field : fields)
            if (field.differs(before, after))
                emit(this->*field.signal)();
    };
    announce(kRecord, kept.record, m_edited.record);
    announce(kPre, kept.pre, m_edited.pre);
    announce(kPost, kept.post, m_edited.post);
    announce(kFileNameFields, kept.fileName, m_edited.fileName);
    announce(kPeriodic, kept.record, m_edited.record);

    // Both figures depend on the records just copied. Each call compares with its stored figure
    // and stays silent if nothing moved.
    CalcExpectedPretriggerMemoryUsage();
    CalcExpectedMemoryUsage();
    // Sent even when nothing had been edited, unlike the property signals above.
    emit recordSettingsChanged();
}
