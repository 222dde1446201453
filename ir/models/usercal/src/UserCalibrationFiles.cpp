// UserCalibrationModel: the calibration file lifecycle. Creating, loading by kind (imagery file,
// calibration pack, SAF file, calibration file), saving by file type, packs, page extraction
// and import, replacement, range texts, and the rebuild of the page and row models from cal.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "CalFileUrl.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyx/CalPack.h"
#include "tyx/FileSystem.h"
#include "tyx/SAFFile.h"
#include "tyx/cam/Controller.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <algorithm>
#include <vector>

namespace {

using PointPtr = tyx::TSharedPtr<tyx::CRCalFile::SCalPoint>;

// The flags the imagery file is opened with for reading its records and writing them back.
constexpr unsigned kImagerOpenFlags = 2;

// Takes a URL as the user interface hands it out and turns it into a local path before loading.
bool LoadCal(const QString& url, tyx::CRCalFile& cal) {
    return cal.Load(tyx::fileSystem(), usercal::LocalPath(url), 0);
}

// The first key in which two values differ (a NaN differs from everything): its order.
bool KeyDiffers(double a, double b, bool& before) {
    if (a < b || a > b || a != a || b != b) {
        // With a NaN on either side a < b is false, so neither of the two is said to come first.
        before = a < b;
        return true;
    }
    return false;
}

} // namespace

// A negative numPages asks the camera for its number of presets and falls back to 4 when there is
// no controller or it does not answer. The result is capped at kSlots, since each page has a NUC
// slot of the same index.
void UserCalibrationModel::create(int numPages) {
    tyx::TSharedPtr<tyx::cam::IController> controller;
    if (m_document && m_document->realtime())
        controller = m_document->realtime()->controller();
    if (numPages < 0) {
        std::uint8_t count = 0;
        numPages = controller && controller->GetNumberOfPresets(count) ? int(count) : 4;
    }
    numPages = std::min(numPages, kSlots);
    PreCreateOrLoad();
    m_cal.DefaultCal();

    double start = m_cal.tophatStart;
    double end = m_cal.tophatEnd;
    const double increment = m_cal.tophatIncrement;
    if (controller && !controller->GetBandpass(start, end)) {
        // A failed query may have written to one of the two values, so both go back to the default
        // calibration's tophat.
        start = m_cal.tophatStart;
        end = m_cal.tophatEnd;
    }
    m_cal.SetSpectralResponseTophat(start, end, increment);
    for (int i = 0; i < numPages; ++i)
        addPage();

    PostCreateOrLoad();
    m_url.clear();
    emit urlChanged();
    // Comes after the pages were added, so that a new calibration starts out unmodified.
    setDirty(false);
    setHasCal(true);
    // Needs the pages in place, as it derives the slots from the page count.
    SlotsForPages();
    m_fileType = Cal;
    emit fileTypeChanged();
}

// Tries the kinds in turn: imagery file, pack, then SAF or plain calibration file. Each branch
// fills m_cal, the NUC slots and m_hasCal; the common end rebuilds the views from them.
bool UserCalibrationModel::load(const QString& url) {
    PreCreateOrLoad();
    tyx::IFileSystem* fs = tyx::fileSystem();
    const tyx::CString path = usercal::LocalPath(url);
    // Kept in a local until the reading has succeeded, so a failed load does not assign a new
    // m_fileType.
    FILE_TYPE type = Cal;

    if (tyx::file::imagerFileFactory().CanOpen(fs, path, 0)) {
        tyx::TSharedPtr<tyx::file::IImagerFile> file =
            tyx::file::imagerFileFactory().Open(fs, path, kImagerOpenFlags);
        if (!file)
            return false;
        tyx::reduce::CReduceObjectArray objects;
        const bool read = file->GetReduceObjects(objects);
        // The reduce objects have been read into the array by now, so the file can be closed
        // before the result is looked at.
        file->Close();
        if (!read)
            return false;
        for (int p = 0; p < kSlots; ++p) {
            if (auto correction = objects.GetCorrection(static_cast<unsigned char>(p), false)) {
                nucModel(p)->setLoaded(true);
                correction->WriteToNucFile(m_nucFiles[std::size_t(p)]);
            } else {
                nucModel(p)->setLoaded(false);
            }
        }
        if (auto calObject = objects.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false)) {
            m_cal = calObject->cal;
            setHasCal(true);
        } else {
            setHasCal(false);
        }
        // The source info tells which presets the file has. Without it the slots' availability is
        // unknown and the load fails.
        auto info = objects.GetSourceInfo(false);
        if (!info)
            return false;
        int highest = -1;
        for (int p = 0; p < kSlots; ++p) {
            const bool available = info->presetInfo[p].available;
            nucModel(p)->setAvailable(available);
            if (available)
                highest = p;
        }
        // Imagery without a calibration gets a default one with pages up to the highest available
        // preset, so that page and preset numbers agree. With presets 0 and 2 available, highest
        // is 2 and pages 0, 1 and 2 are added; with none it stays -1 and no page is added.
        // m_hasCal remains false.
        if (!m_hasCal) {
            m_cal.DefaultCal();
            for (int p = 0; p <= highest; ++p)
                m_cal.AddPage();
        }
        type = ImagerFile;
    } else if (tyx::CCalPack::IsCalPack(fs, path)) {
        tyx::CCalPack pack;
        if (!pack.Load(fs, path))
            return false;
        if (const tyx::CRCalFile* packed = pack.cal(false)) {
            m_cal = *packed;
            setHasCal(true);
        } else {
            setHasCal(false);
        }
        for (int p = 0; p < kSlots; ++p) {
            // A pack is not tied to the presets of one recording, so each slot can take a NUC
            // whether or not the pack brings one.
            nucModel(p)->setAvailable(true);
            if (const tyx::CNucFile* nuc = pack.nuc(p, false)) {
                m_nucFiles[std::size_t(p)] = *nuc;
                nucModel(p)->setLoaded(true);
            } else {
                nucModel(p)->setLoaded(false);
            }
        }
        // Both pack types are saved through SavePack; they differ in whether a calibration is on
        // board.
        type = m_hasCal ? CalPack : NucPack;
    } else {
        // An SAF file is imported and a calibration file loaded directly; both end up as type Cal.
        const bool read =
            tyx::CSAFFile::IsSAFFile(fs, path) ? m_cal.Import(fs, path) : m_cal.Load(fs, path, 0);
        if (!read)
            return false;
        setHasCal(true);
        SlotsForPages();
    }

    m_fileType = type;
    emit fileTypeChanged();
    RebuildViews();
    // After the rebuild, so that the freshly loaded model counts as unmodified whatever the steps
    // above did to the flag.
    setDirty(false);
    m_url = url;
    emit urlChanged();
    return true;
}

// Ties the NUC slots to the pages when the source has no NUC data: with 3 pages, slots 0 to 2
// become available, the others do not, and none is loaded.
void UserCalibrationModel::SlotsForPages() {
    for (int p = 0; p < kSlots; ++p) {
        nucModel(p)->setLoaded(false);
        nucModel(p)->setAvailable(p < int(m_cal.pageCount()));
    }
}

// Call this after m_cal has been assigned. Pages come before rows, and the points of a page are
// updated once both exist.
void UserCalibrationModel::RebuildViews() {
    // cal was assigned as a whole, its tags with it.
    m_tags.ArrayReplaced();
    CreatePages();
    CreateRows();
    CheckAutoGraphs();
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>())
        UpdatePoints(page);
    PostCreateOrLoad();
}

// Each page model is built on a page record of m_cal, so the models have to be made again whenever
// those records are replaced.
void UserCalibrationModel::CreatePages() {
    m_pages.removeAll();
    for (unsigned i = 0; i < m_cal.pageCount(); ++i)
        m_pages.push_back(new UserCalibrationPageModel(m_cal.page(i), this));
}

// Compares the first point of each group, which stands for its group because the members agree in
// temperature, emissivity and reflected radiance. The keys count in that order, and empty groups
// go last.
bool UserCalibrationModel::RowSortsBefore(const QList<PointPtr>& a, const QList<PointPtr>& b) {
    if (a.isEmpty() || b.isEmpty())
        return !a.isEmpty() && b.isEmpty();
    const tyx::CRCalFile::SCalPoint& x = *a.front();
    const tyx::CRCalFile::SCalPoint& y = *b.front();
    bool before = false;
    if (KeyDiffers(x.temperature, y.temperature, before))
        return before;
    if (KeyDiffers(x.emissivity, y.emissivity, before))
        return before;
    return x.reflConstant < y.reflConstant;
}

// Makes one row per measuring condition across the pages. With 300 K and 310 K on page 0 and 310 K
// and 320 K on page 1, the groups are 300 alone, 310 with a point from both pages, and 320 alone.
void UserCalibrationModel::CreateRows() {
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>())
        row->measurements()->removeAll();
    m_rows.removeAll();

    const unsigned pageCount = m_cal.pageCount();
    // Marks the points that already belong to a group, so that a point taken by an earlier page's
    // seed does not start a row of its own.
    std::vector<std::vector<bool>> used(pageCount);
    for (unsigned p = 0; p < pageCount; ++p)
        used[p].assign(m_cal.page(p)->pointCount(), false);

    QList<QList<PointPtr>> groups;
    for (unsigned p = 0; p < pageCount; ++p) {
        const auto page = m_cal.page(p);
        for (unsigned i = 0; i < page->pointCount(); ++i) {
            if (used[p][i])
                continue;
            const PointPtr seed = page->point(i);
            QList<PointPtr> group{seed};
            // Starts behind the seed's page: equal points on one page are not merged with each
            // other there, and the first of them takes the matches from later pages.
            for (unsigned q = p + 1; q < pageCount; ++q) {
                const auto later = m_cal.page(q);
                for (unsigned j = 0; j < later->pointCount(); ++j) {
                    if (used[q][j])
                        continue;
                    const PointPtr point = later->point(j);
                    if (tyx::CRCalFile::SameTemperature(*seed, *point) &&
                        tyx::CRCalFile::SameEmissivity(*seed, *point) &&
                        tyx::CRCalFile::SameReflectedRadiance(*seed, *point)) {
                        group.push_back(point);
                        used[q][j] = true;
                    }
                }
            }
            used[p][i] = true;
            groups.push_back(group);
        }
    }
    // A stable merge sort: the order is not a strict weak one once a key is NaN, which the
    // in-place sort may answer by running past the list's ends.
    std::stable_sort(groups.begin(), groups.end(), &UserCalibrationModel::RowSortsBefore);
    for (QList<PointPtr>& group : groups)
        m_rows.push_back(new UserCalibrationRowModel(group, this));
}

// Fails without a URL, as after create or convertToPack; the caller then has to ask for a path and
// use saveAs.
bool UserCalibrationModel::save() {
    if (m_url.isEmpty())
        return false;
    return saveAs(m_url);
}

// Writes the calibration if there is one and the NUC files of the loaded slots. It leaves URL and
// dirty flag alone, which saveAs relies on when it exports from an imagery file.
bool UserCalibrationModel::SavePack(const QString& url) const {
    tyx::CCalPack pack;
    if (m_hasCal)
        *pack.cal(true) = m_cal;
    for (int p = 0; p < kSlots; ++p) {
        // Passing true makes the pack create the slot's entry, so slots that are not loaded must
        // be skipped or they would turn up in the pack.
        if (m_nucLoaded[std::size_t(p)])
            *pack.nuc(p, true) = m_nucFiles[std::size_t(p)];
    }
    return pack.Save(tyx::fileSystem(), usercal::LocalPath(url));
}

bool UserCalibrationModel::saveAs(const QString& url) {
    bool written = false;
    switch (m_fileType) {
    case Cal:
        written = m_cal.Save(tyx::fileSystem(), usercal::LocalPath(url), 0);
        break;
    case CalPack:
    case NucPack:
        written = SavePack(url);
        break;
    case ImagerFile:
        // Another path gets a pack of what the imagery file carries; the model stays bound to
        // the imagery file.
        if (url != m_url)
            return SavePack(url);
        written = applyToImagerFile(url);
        break;
    }
    if (!written)
        return false;
    // Reached after a successful write to the path the model is now bound to; a failed write keeps
    // both the dirty flag and the URL.
    setDirty(false);
    setUrl(url);
    return true;
}

UserCalibrationNucModel* UserCalibrationModel::nucAt(int preset) const {
    if (preset < 0 || preset >= kSlots)
        return nullptr;
    return nucModel(preset);
}

bool UserCalibrationModel::convertToPack() {
    if (m_fileType != Cal)
        return false;
    m_fileType = CalPack;
    emit fileTypeChanged();
    // The old URL names a plain calibration file. With it cleared, save fails until saveAs
    // supplies a path, so the pack cannot overwrite that file.
    if (!m_url.isEmpty()) {
        m_url.clear();
        emit urlChanged();
    }
    setDirty(true);
    return true;
}

bool UserCalibrationModel::extractPage(int page, const QString& url) const {
    if (page < 0 || page >= int(m_cal.pageCount()))
        return false;
    tyx::CRCalFile out;
    return m_cal.Extract(out, page) && out.Save(tyx::fileSystem(), usercal::LocalPath(url), 0);
}

// Writes one file per page, such as lens_PS0.cal and lens_PS1.cal for the base name lens. It stops
// at the first failure and leaves the files written before it in place; without pages it returns
// true.
bool UserCalibrationModel::extractAllPages(const QString& urlDir, const QString& baseFilename) const {
    for (int p = 0; p < int(m_cal.pageCount()); ++p) {
        if (!extractPage(p, urlDir + QStringLiteral("/") + baseFilename + QStringLiteral("_PS") +
                                QString::number(p) + QStringLiteral(".cal")))
            return false;
    }
    return true;
}

bool UserCalibrationModel::importPage(int destPage, const QString& sourceUrl, int sourcePage) {
    tyx::CRCalFile source;
    if (!LoadCal(sourceUrl, source) || !m_cal.ImportPreset(source, sourcePage, destPage))
        return false;
    // The imported page is a new page record, and pages up to it may have been added: every page
    // model is made again so that none shows a page the calibration no longer holds, and each
    // added page gets its NUC slot as addPage gives one.
    const int before = numPages();
    CreatePages();
    CreateRows();
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>())
        UpdatePoints(page);
    // For an imagery file the slots follow the presets recorded in it, which an imported page does
    // not change.
    if (m_fileType != ImagerFile)
        for (int p = before; p < numPages(); ++p)
            nucModel(p)->setAvailable(true);
    CheckAutoGraphs();
    // Spectral curves belong to no page, hence -1; the page curves are refreshed for the
    // destination page alone.
    emit updateGraph(GRAPH_SPECTRAL, -1);
    emit updateGraph(GRAPH_PAGE_ALL, destPage);
    setDirty(true);
    setHasCal(true);
    return true;
}

// Loads into a local first, so an unreadable file leaves the editor as it was. The URL and file
// type are not touched here: a later save writes the new calibration to where the old one came
// from.
bool UserCalibrationModel::replaceCal(const QString& url) {
    tyx::CRCalFile loaded;
    if (!LoadCal(url, loaded))
        return false;
    // The tags stay: they are the calibration-wide ones the user gave this editor.
    RemoveViews(false);
    m_cal = loaded;
    RebuildViews();
    setDirty(true);
    setHasCal(true);
    return true;
}

// Gives one text per page, numbered from 0. A range needs at least two enabled points; limits of
// 293.15 K and 373.15 K on page 0 read as Preset 0: 20.0 - 100.0.
QStringList UserCalibrationModel::readRangesFromCal(const tyx::CRCalFile* calibration) {
    QStringList texts;
    if (calibration == nullptr)
        return texts;
    for (unsigned p = 0; p < calibration->pageCount(); ++p) {
        const auto page = calibration->page(p);
        const unsigned enabled = page->enabledPointCount();
        if (enabled == 0)
            texts.push_back(QObject::tr("Preset %1: Empty").arg(p));
        else if (enabled == 1)
            texts.push_back(QObject::tr("Preset %1: Almost Empty").arg(p));
        else
            texts.push_back(QObject::tr("Preset %1: %2 - %3")
                                .arg(p)
                                .arg(usercal::KelvinToCelsius(page->rangeMinTemperature), 0, 'f', 1)
                                .arg(usercal::KelvinToCelsius(page->rangeMaxTemperature), 0, 'f', 1));
    }
    return texts;
}

QStringList UserCalibrationModel::readRangesFromCurrentCal() const {
    return readRangesFromCal(&m_cal);
}

// Reads the file into a calibration of its own, so the one being edited is not affected. An
// unreadable file gives an empty list, the same as a file without pages.
QStringList UserCalibrationModel::readRangesFromCalFile(const QString& url) const {
    tyx::CRCalFile loaded;
    if (!LoadCal(url, loaded))
        return {};
    return readRangesFromCal(&loaded);
}

bool UserCalibrationModel::atLeastOneRowExistsAndAllHavePoints() const {
    if (m_rows.size() == 0)
        return false;
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>()) {
        if (row->points().isEmpty())
            return false;
    }
    return true;
}
