/*
 * Holds one preset's state in a correction run: its NUC state, the correction backup and the
 * acquisition buffers it owns.
 */
#include "tyxir/usercal/UserCorrectionBadPixelStatusModel.h"

UserCorrectionBadPixelStatusModel::UserCorrectionBadPixelStatusModel(QObject* parent, int preset)
    : QObject(parent), m_preset(preset) {}

UserCorrectionBadPixelStatusModel::~UserCorrectionBadPixelStatusModel() {
    FreeMemory();
}

void UserCorrectionBadPixelStatusModel::setNucState(int state) {
    if (state == m_nucState)
        return;
    m_nucState = state;
    emit nucStateChanged();
}

void UserCorrectionBadPixelStatusModel::FreeMemory() {
    correctionBackup.reset();
    // The pointers are nulled after the delete, so FreeMemory can run again, as it does from the
    // destructor.
    for (Buffer** buffer : {&sourceOneBuffer, &sourceTwoBuffer, &twinklerBuffer}) {
        delete *buffer;
        *buffer = nullptr;
    }
}
