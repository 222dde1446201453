// The NUC control operations with rules of their own: the name of a preset's NUC and the support
// of bad-pixel list files. Loading, unloading, the output switches, the run's kind, its commands,
// status and result are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"

std::uint32_t CKDWSDKGenICam::GetNUCName(unsigned char preset, char* buffer, int length) {
    const Lock held(m_lock);
    return gicGetString(m_genicam, (PresetText(preset) + "CorrectionName").c_str(), buffer, length);
}

// Every camera of this back-end supports the list files; the answer needs neither the camera nor
// the lock.
std::uint32_t CKDWSDKGenICam::GetBadPixelListIOSupported(bool* supported) {
    *supported = true;
    return 0;
}
