// The corrections of the presets: table triples, single-correction archives and packs, the
// camera settings directory's copy of every preset, and backups for the NUC workflow's undo.
//
// A load builds the new correction outside the frame's reduce objects and installs it under
// their write lock only once every table loaded, so a damaged file or member leaves the previous
// correction exactly as it was and no reader ever sees half a correction. Saves work on a copy
// taken under the read lock.
#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

#include "ZipMembers.h"
#include "tyx/NormFile.h"
#include "tyx/Path.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace tyx::ir {
namespace {

using tyx::reduce::CCorrectionReduceObject;
using CorrectionPtr = tyx::TSharedPtr<CCorrectionReduceObject>;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

// Where is either a file system with a path or one open stream. The pack is expanded ahead of the
// size, so this single body fills both the saveFile and the saveStream column of kTables; the
// helpers below work the same way.
template <class... Where> bool SaveGain(CCorrectionReduceObject& c, int preset, Where... where) {
    return tyx::CNormFile::SaveGainTable(where..., c.width, c.height, preset, c.gain());
}
template <class... Where> bool SaveOffset(CCorrectionReduceObject& c, int preset, Where... where) {
    return tyx::CNormFile::SaveOffsetTable(where..., c.width, c.height, preset, c.offset());
}
// Bad pixels are two arrays, the map and the substitutions, and they share one file, so they are
// saved and loaded together.
template <class... Where> bool SaveBadPixels(CCorrectionReduceObject& c, int preset, Where... where) {
    return tyx::CNormFile::SaveBadPixelTable(where..., c.width, c.height, preset, c.badPixelMap(),
                                             c.substitutions());
}
// No preset is passed when loading: the object keeps the number NewCorrection gave it, whatever
// preset the table was saved under.
template <class... Where> bool LoadGain(CCorrectionReduceObject& c, Where... where) {
    return tyx::CNormFile::LoadGainTable(where..., c.width, c.height, c.gain());
}
template <class... Where> bool LoadOffset(CCorrectionReduceObject& c, Where... where) {
    return tyx::CNormFile::LoadOffsetTable(where..., c.width, c.height, c.offset());
}
template <class... Where> bool LoadBadPixels(CCorrectionReduceObject& c, Where... where) {
    return tyx::CNormFile::LoadBadPixelTable(where..., c.width, c.height, c.badPixelMap(), c.substitutions());
}

// The three tables of a correction, in the order they are written and read.
struct STable {
    // With its dot, and four characters long, because TripleBase cuts exactly four.
    const char* extension;
    const char* member; // the name in a single-correction archive
    // The bit in flags() that tells whether a correction holds this table.
    std::uint32_t flag;
    // Bytes per pixel of the table file, for the cap on a member's stated size.
    std::uint64_t bytesPerPixel;
    // Null is not expected in these four pointers; they are called unchecked.
    bool (*saveFile)(CCorrectionReduceObject&, int, tyx::IFileSystem*, tyx::CString);
    bool (*saveStream)(CCorrectionReduceObject&, int, FilePtr);
    bool (*loadFile)(CCorrectionReduceObject&, tyx::IFileSystem*, tyx::CString);
    bool (*loadStream)(CCorrectionReduceObject&, FilePtr);
};

// The files[] arrays of the zip functions are indexed in parallel with this table, so a new row
// reaches files, archives and packs alike. OnFrameSizeChangedCamPanel keeps its own list of the
// extensions, which has to follow.
const STable kTables[] = {
    {".scg", "gain.scg", CCorrectionReduceObject::TableGain, 4, &SaveGain<tyx::IFileSystem*, tyx::CString>,
     &SaveGain<FilePtr>, &LoadGain<tyx::IFileSystem*, tyx::CString>, &LoadGain<FilePtr>},
    {".sco", "offset.sco", CCorrectionReduceObject::TableOffset, 2,
     &SaveOffset<tyx::IFileSystem*, tyx::CString>, &SaveOffset<FilePtr>,
     &LoadOffset<tyx::IFileSystem*, tyx::CString>, &LoadOffset<FilePtr>},
    {".sbp", "badPixel.sbp", CCorrectionReduceObject::TableBadPixels, 5,
     &SaveBadPixels<tyx::IFileSystem*, tyx::CString>, &SaveBadPixels<FilePtr>,
     &LoadBadPixels<tyx::IFileSystem*, tyx::CString>, &LoadBadPixels<FilePtr>},
};

// Room for the table file's container and geometry around the pixels.
constexpr std::uint64_t kTableHeaderBytes = 256;

// The extension alone decides, in any letter case; every other path is handled as a triple.
bool IsArchivePath(const tyx::CString& path) {
    return path.EndsWithNoCase(".xnuc");
}

// The path without a table extension: any file of a triple names the whole triple.
tyx::CString TripleBase(const tyx::CString& path) {
    // "a/b.SCO" gives "a/b", from which callers form "a/b.scg", "a/b.sco" and "a/b.sbp".
    for (const STable& t : kTables)
        if (path.EndsWithNoCase(t.extension))
            return path.Left(static_cast<int>(path.length()) - 4);
    // An unknown extension stays part of the name: "a/b.dat" leads to "a/b.dat.scg".
    return path;
}

// An empty prefix selects the fixed names of a single-correction archive, such as "gain.scg"; with
// "ps2" the same table is "ps2.scg", so the presets of a pack do not collide.
tyx::CString MemberName(const tyx::CString& prefix, const STable& t) {
    return prefix.empty() ? tyx::CString(t.member) : prefix + t.extension;
}

// Names both the pack members and the files in the camera settings directory. Changing it makes
// existing ones unfindable, and OnFrameSizeChangedCamPanel spells the same pattern itself when it
// deletes stale files.
tyx::CString PackPrefix(int preset) {
    return tyx::strprintf("ps%d", preset);
}

// A new correction of the image size with the flagged tables, outside any array.
CorrectionPtr NewCorrection(std::uint16_t width, std::uint16_t height, int preset, std::uint32_t flags) {
    CorrectionPtr c(new CCorrectionReduceObject);
    if (!c->Create(width, height, preset, flags))
        return CorrectionPtr();
    c->setPreset(preset);
    // Set before the tables are filled, which no reader can notice: the object joins the array
    // only after every load succeeded.
    c->valid = true;
    return c;
}

} // namespace

// A base without extension, for example "ps3" in the settings directory; SaveCorrection appends
// the table extensions.
tyx::CString CRealtime::PresetBase(int preset) const {
    return tyx::path::MakePath(cameraSettingsDir(), PackPrefix(preset), '/');
}

// Needs a correction and image data, neither of which is checked here; the loading paths establish
// both first. The object itself goes into the array, not a copy.
void CRealtime::InstallCorrection(const CorrectionPtr& correction) {
    tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    // Removal and insertion share one lock, so no reader finds the preset without a correction in
    // between.
    objects.RemoveObjectOfType(CCorrectionReduceObject::classTypeID(), correction->preset());
    objects.push_back(correction);
}

// Saving --------------------------------------------------------------------------------------

void CRealtime::SaveNUC() {
    if (!d->m_connected.load())
        return;
    for (int p = 0; p < kPresets; ++p)
        SaveNUC(static_cast<std::uint8_t>(p));
    SaveCal();
}

// A preset without a correction is not skipped: SaveCorrection then removes its stored files, so
// the directory mirrors the camera.
void CRealtime::SaveNUC(std::uint8_t preset) {
    if (!d->m_connected.load() || preset >= kPresets)
        return;
    d->m_fileSystem->MakeDir(cameraSettingsDir(), true);
    SaveCorrection(d->m_fileSystem, PresetBase(preset), preset);
}

// For a triple, true means that at least one table was written; for an archive, that the members
// were written and the archive closed properly.
bool CRealtime::SaveCorrection(tyx::IFileSystem* fs, const tyx::CString& path, std::uint8_t preset) {
    if (!d->m_connected.load() || preset >= kPresets || !fs)
        return false;
    if (IsArchivePath(path)) {
        void* zip = NewZip(fs, path);
        if (!zip)
            return false;
        const int saved = SaveCorrectionToZip(zip, tyx::CString(), preset);
        // Closed whatever the save gave, since zipClose also writes the central directory and
        // frees the handle.
        const bool closed = zipClose(zip, nullptr) == ZIP_OK;
        return saved == 0 && closed;
    }
    const tyx::CString base = TripleBase(path);
    CorrectionPtr c;
    BackupCorrection(preset, c);
    // Each present table replaces its file whole (a failed write keeps the old one); only the
    // files of tables the correction lacks go.
    bool any = false;
    for (const STable& t : kTables) {
        const tyx::CString file = base + t.extension;
        // The save stands left of "|| any" so that an earlier success does not short-circuit it
        // and skip the remaining tables.
        if (c && (c->flags() & t.flag) != 0)
            any = t.saveFile(*c, preset, fs, file) || any;
        else
            fs->RemoveFile(file);
    }
    return any;
}

// Returns 0 when members were written, 1 when there is nothing to write and -1 when writing a
// member failed. SavePackCorrections relies on the difference between 1 and -1.
int CRealtime::SaveCorrectionToZip(void* zip, const tyx::CString& prefix, std::uint8_t preset) {
    CorrectionPtr c;
    BackupCorrection(preset, c);
    if (!c)
        return 1;
    // Tables are first serialized to memory, so the "nothing to write" result is known before any
    // member is added to the archive.
    tyx::TSharedPtr<tyx::CMemFile> files[std::size(kTables)];
    bool any = false;
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
        if ((c->flags() & kTables[i].flag) == 0)
            continue;
        files[i] = tyx::CMemFile::Create();
        if (!kTables[i].saveStream(*c, preset, files[i]))
            files[i] = tyx::TSharedPtr<tyx::CMemFile>();
        any = any || files[i];
    }
    if (!any)
        return 1;
    int result = 0;
    // A failed member sets the result but does not stop the others.
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
        if (files[i] && files[i]->size() != 0 &&
            !WriteMember(zip, MemberName(prefix, kTables[i]).c_str(), files[i]->data(), files[i]->size()))
            result = -1;
    }
    return result;
}

bool CRealtime::SaveCorrectionPack(tyx::IFileSystem* fs, const tyx::CString& path) {
    void* zip = NewZip(fs, path);
    if (!zip)
        return false;
    const bool ok = SavePackCorrections(zip, path);
    // zipClose comes first in the condition so that it runs after a failed save too.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A preset without a correction (result 1) is no error and keeps its recorded name; only presets
// that were written take the pack's path.
bool CRealtime::SavePackCorrections(void* zip, const tyx::CString& path) {
    bool ok = true;
    for (int p = 0; p < kPresets; ++p) {
        const int saved = SaveCorrectionToZip(zip, PackPrefix(p), static_cast<std::uint8_t>(p));
        if (saved == 0)
            d->m_nucNames[p] = path;
        else if (saved < 0)
            ok = false;
    }
    return ok;
}

// Loading -------------------------------------------------------------------------------------

bool CRealtime::LoadCorrection(tyx::IFileSystem* fs, const tyx::CString& path, std::uint8_t preset,
                               bool fromSettings) {
    // fromSettings lifts the need for a connection and also suppresses the write-back at the end.
    if ((!d->m_connected.load() && !fromSettings) || preset >= kPresets || !fs || !d->m_imageData)
        return false;
    bool loaded = false;
    if (IsArchivePath(path)) {
        void* unz = OpenZip(fs, path);
        if (!unz)
            return false;
        loaded = LoadCorrectionFromZip(unz, tyx::CString(), preset) == 0;
        unzClose(unz);
    } else {
        const tyx::CString base = TripleBase(path);
        std::uint32_t flags = 0;
        // The files present decide which tables are created. A partial triple is accepted, but at
        // least one file must exist.
        for (const STable& t : kTables)
            if (fs->FileExists(base + t.extension))
                flags |= t.flag;
        if (flags == 0)
            return false;
        const CorrectionPtr c = NewCorrection(width(), height(), preset, flags);
        loaded = static_cast<bool>(c);
        // The conjunction stops at the first failure and also keeps *c from being dereferenced
        // when NewCorrection returned null.
        for (const STable& t : kTables)
            loaded = loaded && ((flags & t.flag) == 0 || t.loadFile(*c, fs, base + t.extension));
        if (loaded)
            InstallCorrection(c);
    }
    // Runs after InstallCorrection released its write lock, because saving takes the read lock for
    // its copy. If only a gain table was loaded, the stored offset and bad pixel files of this
    // preset are removed.
    if (loaded && !fromSettings)
        SaveNUC(preset);
    return loaded;
}

// Passes on the result of ReadCorrectionFromZip; anything but 0 leaves the installed correction in
// place.
int CRealtime::LoadCorrectionFromZip(void* unz, const tyx::CString& prefix, std::uint8_t preset) {
    CorrectionPtr c;
    const int read = ReadCorrectionFromZip(unz, prefix, preset, c);
    if (read == 0)
        InstallCorrection(c);
    return read;
}

// Returns 0 with out set, 1 when the archive has no table under this prefix, and -1 on failure;
// out is null unless the result is 0.
int CRealtime::ReadCorrectionFromZip(void* unz, const tyx::CString& prefix, std::uint8_t preset,
                                     CorrectionPtr& out) {
    out = CorrectionPtr();
    if (preset >= kPresets || !d->m_imageData)
        return -1;
    const std::uint16_t w = width(), h = height();
    tyx::TSharedPtr<tyx::CMemFile> files[std::size(kTables)];
    std::uint32_t flags = 0;
    for (std::size_t i = 0; i < std::size(kTables); ++i) {
        // The cast comes first so that the product is formed in 64 bits. A 640 x 512 gain table
        // may state 640 * 512 * 4 + 256 = 1310976 bytes.
        const std::uint64_t cap = std::uint64_t(w) * h * kTables[i].bytesPerPixel + kTableHeaderBytes;
        switch (ReadMember(unz, MemberName(prefix, kTables[i]).c_str(), cap, files[i])) {
        case EMemberRead::Missing:
            break;
        case EMemberRead::Read:
            flags |= kTables[i].flag;
            break;
        case EMemberRead::Failed:
            // Damaged or cut short: the load fails rather than passing for a missing table.
            return -1;
        }
    }
    if (flags == 0)
        return 1;
    const CorrectionPtr c = NewCorrection(w, h, preset, flags);
    bool loaded = static_cast<bool>(c);
    for (std::size_t i = 0; i < std::size(kTables); ++i)
        loaded = loaded && (!files[i] || kTables[i].loadStream(*c, files[i]));
    if (!loaded)
        return -1;
    out = c;
    return 0;
}

bool CRealtime::LoadCorrectionPack(tyx::IFileSystem* fs, const tyx::CString& path) {
    void* unz = OpenZip(fs, path);
    if (!unz)
        return false;
    CorrectionPtr read[kPresets];
    const bool ok = ReadPackCorrections(unz, read);
    unzClose(unz);
    // A pack without any correction also counts as ok; it then installs nothing.
    if (ok)
        InstallPackCorrections(read, path);
    return ok;
}

// out needs room for kPresets entries. Result 1 of a preset is accepted and leaves its entry null.
// On false, entries before the failing preset may already be filled, so callers discard the array.
bool CRealtime::ReadPackCorrections(void* unz, CorrectionPtr* out) {
    // Every member is read and checked before anything is replaced: a pack with one damaged
    // preset changes no preset.
    for (int p = 0; p < kPresets; ++p)
        if (ReadCorrectionFromZip(unz, PackPrefix(p), static_cast<std::uint8_t>(p), out[p]) < 0)
            return false;
    return true;
}

// A null entry means the pack had nothing for that preset, which keeps its correction and name.
void CRealtime::InstallPackCorrections(const CorrectionPtr* read, const tyx::CString& path) {
    for (int p = 0; p < kPresets; ++p) {
        if (!read[p])
            continue;
        // Each preset is installed under its own lock, so a reader may meet new and old presets
        // side by side, though never half of one.
        InstallCorrection(read[p]);
        d->m_nucNames[p] = path;
    }
}

// Backups -------------------------------------------------------------------------------------

void CRealtime::BackupCorrection(std::uint8_t preset, CorrectionPtr& out) {
    out = CorrectionPtr();
    if (!d->m_imageData || preset >= kPresets)
        return;
    tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
    tyx::reduce::CReduceObjectsReadLock lock(objects);
    // The clone is made while the read lock is held; afterwards the caller can write it to disk
    // without blocking the frame path.
    if (const CorrectionPtr c = objects.GetCorrection(preset, false))
        out = CorrectionPtr(c->Clone());
}

// A null backup restores the state of having no correction. The saved object must come from the
// same preset: removal goes by the argument, while the inserted object keeps its own number. It is
// inserted uncloned, so caller and array then share it.
void CRealtime::RestoreCorrection(std::uint8_t preset, CorrectionPtr& saved) {
    if (!d->m_imageData || preset >= kPresets)
        return;
    tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    objects.RemoveObjectOfType(CCorrectionReduceObject::classTypeID(), preset);
    if (saved)
        objects.push_back(saved);
}

// out needs kPresets entries; presets without a correction become null.
void CRealtime::BackupCorrection(CorrectionPtr* out) {
    for (int p = 0; p < kPresets; ++p)
        BackupCorrection(static_cast<std::uint8_t>(p), out[p]);
}

void CRealtime::RestoreCorrection(CorrectionPtr* saved) {
    if (!d->m_imageData)
        return;
    tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
    // One lock spans all presets, unlike calling the single-preset version in a loop, so readers
    // see either the old set or the restored one.
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    objects.RemoveAllObjectsOfType(CCorrectionReduceObject::classTypeID());
    for (int p = 0; p < kPresets; ++p)
        if (saved[p])
            objects.push_back(saved[p]);
}

} // namespace tyx::ir
