// The live-camera model's snapshot file-name options.
#include "tyxir/live/RealtimeModel.h"

RealtimeModel::RealtimeModel(QObject* document) : QObject(document) {}

template <typename T> void RealtimeModel::SetOption(T& member, T value, void (RealtimeModel::*changed)()) {
    // Texts compare exactly, letter case included.
    if (member == value)
        return;
    member = std::move(value);
    emit(this->*changed)();
    emit snapshotFilenameSettingsChanged();
}

void RealtimeModel::setFilenameUsePrefix(bool use) {
    SetOption(m_filenameUsePrefix, use, &RealtimeModel::filenameUsePrefixChanged);
}
void RealtimeModel::setFilenamePrefix(QString prefix) {
    SetOption(m_filenamePrefix, std::move(prefix), &RealtimeModel::filenamePrefixChanged);
}
void RealtimeModel::setFilenameUseSuffix(bool use) {
    SetOption(m_filenameUseSuffix, use, &RealtimeModel::filenameUseSuffixChanged);
}
void RealtimeModel::setFilenameSuffix(QString suffix) {
    SetOption(m_filenameSuffix, std::move(suffix), &RealtimeModel::filenameSuffixChanged);
}
void RealtimeModel::setFilenameUseTime(bool use) {
    SetOption(m_filenameUseTime, use, &RealtimeModel::filenameUseTimeChanged);
}
void RealtimeModel::setFilenameUseCount(bool use) {
    SetOption(m_filenameUseCount, use, &RealtimeModel::filenameUseCountChanged);
}
void RealtimeModel::setFilenameCountDigits(unsigned int digits) {
    SetOption(m_filenameCountDigits, digits, &RealtimeModel::filenameCountDigitsChanged);
}
void RealtimeModel::setFilenameUseCameraIdentity(bool use) {
    SetOption(m_filenameUseCameraIdentity, use, &RealtimeModel::filenameUseCameraIdentityChanged);
}
