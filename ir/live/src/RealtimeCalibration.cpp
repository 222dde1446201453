// The camera's calibration: loading, saving, packs, setting, clearing, backups, and its copy in
// the camera settings directory ("cal.cal" exported with "cal.inc" beside it).
//
// Every change of the frame's reduce objects is made under their write lock, released before
// OnReduceObjectsChangedCamPanel, which takes it itself.
#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

#include "ZipMembers.h"
#include "tyx/Path.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Zip.h"
#include "tyx/reduce/FOVReduceObject.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <atomic>

#include <unistd.h>

namespace tyx::ir {
namespace {

using tyx::reduce::CRCalReduceObject;
using CalPtr = tyx::TSharedPtr<CRCalReduceObject>;

constexpr const char kPackMember[] = "cal.cal";
// The export target in the camera settings directory; the export leaves "cal.inc" beside it.
constexpr const char kExportFile[] = "cal.cal";
// Every file a stored calibration may consist of.
constexpr const char* kStoredFiles[] = {"cal.cal",       "cal.inc",       "cal.bgimg",     "cal-PS0.bgimg",
                                        "cal-PS1.bgimg", "cal-PS2.bgimg", "cal-PS3.bgimg", "cal-PS4.bgimg",
                                        "cal-PS5.bgimg", "cal-PS6.bgimg", "cal-PS7.bgimg"};
// A calibration is a few pages of points and fits; a member claiming more is refused unread.
constexpr std::uint64_t kMaxCalibrationBytes = std::uint64_t(64) << 20;

CalPtr NewCalibration() {
    return CalPtr(tyx::reduce::reduceObjectFactory().Create(CRCalReduceObject::classTypeID()));
}

// A folder beside the stored files that no other export of this process uses at the same time.
tyx::CString ExportFolder(const tyx::CString& dir) {
    static std::atomic<unsigned> counter{0};
    return tyx::path::MakePath(
        dir,
        tyx::CString::FromFormat(".cal-export.%d-%u.tmp", static_cast<int>(::getpid()), counter.fetch_add(1)),
        '/');
}

} // namespace

CalPtr CRealtime::CopyOfCalibration() {
    CalPtr copy;
    BackupCalibration(copy);
    return copy;
}

void CRealtime::InstallCalibration(const CalPtr& cal, bool setFOV) {
    {
        tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
        tyx::reduce::CReduceObjectsWriteLock lock(objects);
        objects.RemoveAllObjectsOfType(CRCalReduceObject::classTypeID());
        if (cal) {
            objects.push_back(cal);
            double horizontal = 0.0, vertical = 0.0;
            bool valid = false;
            if (setFOV && cal->cal.GetFOV(horizontal, vertical, valid) && valid) {
                if (const auto fov = objects.GetFOV(true)) {
                    fov->valid = true;
                    fov->ihFov = horizontal;
                    fov->ivFov = vertical;
                }
            }
        }
    }
    OnReduceObjectsChangedCamPanel(true);
}

void CRealtime::AdoptLoadedCalibration(const CalPtr& cal) {
    // A calibration the user loaded: the directory follows it at once.
    cal->valid = true;
    cal->user = true;
    InstallCalibration(cal, false);
    SaveCal();
}

bool CRealtime::LoadCalibration(tyx::IFileSystem* fs, const tyx::CString& path) {
    const CalPtr cal = NewCalibration();
    if (!cal || !d->m_imageData || !fs)
        return false;
    const bool loaded =
        tyx::CRCalFile::IsRCalFile(fs, path) ? cal->cal.Load(fs, path, 0) : cal->cal.Import(fs, path);
    if (!loaded)
        return false;
    AdoptLoadedCalibration(cal);
    return true;
}

bool CRealtime::SaveCalibration(tyx::IFileSystem* fs, const tyx::CString& path) {
    const CalPtr cal = CopyOfCalibration();
    return cal && fs && cal->cal.Export(fs, path, false);
}

bool CRealtime::LoadCalibrationFromZip(void* unz) {
    CalPtr cal;
    if (!ReadCalibrationFromZip(unz, cal))
        return false;
    AdoptLoadedCalibration(cal);
    return true;
}

bool CRealtime::ReadCalibrationFromZip(void* unz, CalPtr& out) {
    out = CalPtr();
    const CalPtr cal = NewCalibration();
    if (!cal || !d->m_imageData)
        return false;
    tyx::TSharedPtr<tyx::CMemFile> file;
    if (ReadMember(unz, kPackMember, kMaxCalibrationBytes, file) != EMemberRead::Read ||
        !cal->cal.Load(file, 0))
        return false;
    out = cal;
    return true;
}

bool CRealtime::SaveCalibrationToZip(void* zip) {
    const CalPtr cal = CopyOfCalibration();
    if (!cal)
        return false;
    const tyx::TSharedPtr<tyx::CMemFile> file = tyx::CMemFile::Create();
    if (!cal->cal.Save(file, 0) || file->size() == 0)
        return false;
    return WriteMember(zip, kPackMember, file->data(), file->size());
}

bool CRealtime::SaveCalibrationPack(tyx::IFileSystem* fs, const tyx::CString& path) {
    void* zip = NewZip(fs, path);
    if (!zip)
        return false;
    // Both parts are written whatever the other gives.
    const bool calibration = SaveCalibrationToZip(zip);
    const bool ok = SavePackCorrections(zip, path) && calibration;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool CRealtime::LoadCalibrationPack(tyx::IFileSystem* fs, const tyx::CString& path) {
    void* unz = OpenZip(fs, path);
    if (!unz)
        return false;
    // All or nothing: the calibration and every preset's correction are read and checked before
    // any of them replaces what the camera has.
    CalPtr cal;
    tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> corrections[kPresets];
    const bool ok = ReadCalibrationFromZip(unz, cal) && ReadPackCorrections(unz, corrections);
    unzClose(unz);
    if (!ok)
        return false;
    InstallPackCorrections(corrections, path);
    AdoptLoadedCalibration(cal);
    return true;
}

bool CRealtime::SetCalibration(const tyx::CRCalFile& cal) {
    const CalPtr object = NewCalibration();
    if (!object || !d->m_imageData)
        return true;
    object->cal = cal;
    object->valid = true;
    object->user = true;
    InstallCalibration(object, true);
    return true;
}

void CRealtime::ClearCal() {
    if (d->m_imageData)
        InstallCalibration(CalPtr(), false);
    SaveCal();
}

void CRealtime::SaveCal() {
    if (!d->m_connected.load())
        return;
    const tyx::CString dir = cameraSettingsDir();
    tyx::IFileSystem* fs = d->m_fileSystem;
    fs->MakeDir(dir, true);
    // The export goes to a folder of its own first; only once it succeeded do its files replace
    // the stored ones, and the stored files it did not write go. A failed export keeps the stored
    // calibration; without a calibration none is left.
    const tyx::CString folder = ExportFolder(dir);
    const CalPtr cal = CopyOfCalibration();
    const bool exported = cal && fs->MakeDir(folder, false) &&
                          cal->cal.Export(fs, tyx::path::MakePath(folder, kExportFile, '/'), false);
    if (exported || !cal) {
        for (const char* name : kStoredFiles) {
            const tyx::CString stored = tyx::path::MakePath(dir, name, '/');
            const tyx::CString fresh = tyx::path::MakePath(folder, name, '/');
            if (exported && fs->FileExists(fresh))
                fs->Rename(fresh, stored);
            else
                fs->RemoveFile(stored);
        }
    }
    fs->RemoveDir(folder, true);
}

void CRealtime::BackupCalibration(CalPtr& out) {
    out = CalPtr();
    if (!d->m_imageData)
        return;
    tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
    tyx::reduce::CReduceObjectsReadLock lock(objects);
    if (const auto cal = objects.GetObjectByType<CRCalReduceObject>(tyx::reduce::IReduceObject::kNoPreset))
        out = CalPtr(cal->Clone());
}

void CRealtime::RestoreCalibration(CalPtr& saved) {
    if (d->m_imageData)
        InstallCalibration(saved, true);
}

} // namespace tyx::ir
