// The editor's NUC slots, one per preset: a NUC file loaded into an available slot, unloaded,
// or saved to another file.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/UserCalibrationNucModel.h"

#include "CalFileUrl.h"

#include <utility>

namespace {

bool IsSlot(int preset) {
    return preset >= 0 && preset < UserCalibrationModel::kSlots;
}

} // namespace

bool UserCalibrationModel::loadNuc(int preset, const QString& url) {
    // An unavailable slot is refused before the file is read.
    if (!IsSlot(preset) || !nucAvailable(preset))
        return false;
    tyx::CNucFile loaded;
    if (!loaded.Load(tyx::fileSystem(), usercal::LocalPath(url)))
        return false;
    m_nucFiles[static_cast<std::size_t>(preset)] = std::move(loaded);
    nucModel(preset)->setLoaded(true);
    setDirty(true);
    return true;
}

void UserCalibrationModel::unloadNuc(int preset) {
    if (!IsSlot(preset))
        return;
    // Clearing the flag discards the file; an empty slot is emptied all the same.
    nucModel(preset)->setLoaded(false);
    m_nucFiles[static_cast<std::size_t>(preset)].Destroy();
    setDirty(true);
}

bool UserCalibrationModel::saveNucAs(int preset, const QString& url) {
    if (!IsSlot(preset) || !nucLoaded(preset))
        return false;
    return m_nucFiles[static_cast<std::size_t>(preset)].Save(tyx::fileSystem(), usercal::LocalPath(url));
}
