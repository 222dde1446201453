// The manufacturing tools: the factory operations and the bad-pixel list export.
#include "OrnavoModel.h"

#include "tyx/cam/kdw/BadPixelList.h"
#include "tyx/cam/ui/kdw/KdwHelpers.h"

#include "kdw/kdwSDK.h"
#include "kdw/kdwSDK.hpp"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <cstdint>

namespace {

// Lines of the listings end with CR LF.
void WriteLine(QFile& file, const QByteArray& line) {
    // Callers may pass a file that failed to open: the line is dropped, which lets an export
    // continue without its separate listing.
    if (!file.isOpen())
        return;
    // The files are opened without QIODevice::Text, so these bytes reach the disk unchanged and
    // the CR LF below is not translated a second time on Windows.
    file.write(line);
    file.write("\r\n", 2);
}

// The column titles match the "%4d,%4d" format of the coordinate lines; a pixel at x = 12, y = 345
// is listed as "  12, 345".
void WriteHeader(QFile& file, std::uint16_t width, std::uint16_t height, unsigned count) {
    WriteLine(file, QString::asprintf("Width:  %d", int(width)).toLatin1());
    WriteLine(file, QString::asprintf("Height: %d", int(height)).toLatin1());
    WriteLine(file, QString::asprintf("Count:  %u", count).toLatin1());
    WriteLine(file, "   X,   Y");
}

// Exports one target into the folder: the camera's list file, its listing, its picture, and its
// part of the combined listing. False at the first step that fails.
bool ExportTarget(void* handle, tyx::nullable<std::uint8_t> boardType, int target, const QString& folder,
                  QFile& combined) {
    const bool factory = target == OrnavoModel::kFactoryTarget;
    // The factory target is -1 on this side, so it is swapped for the preset value that the path
    // helper expects before the camera-side name is built.
    const tyx::CString cameraFile = tyx::cam::kdw::BadPixelListCameraPath(
        boardType, factory ? tyx::cam::kdw::kFactoryBadPixelListPreset : target);
    const QString listName = factory ? QStringLiteral("factory.bpl") : QStringLiteral("ps%1.bpl").arg(target);
    const QString listPath = MakePath(folder, listName);
    const QByteArray localFile = listPath.toUtf8();
    // The camera has to write a preset's list to its file before the download can fetch it. The
    // factory list skips this step, so the cast sees only 0 to 3 and never -1.
    if (!factory && kdwSaveBadPixelList(handle, static_cast<unsigned char>(target), cameraFile.c_str()) != 0)
        return false;
    if (kdwDownloadFileStd(handle, cameraFile.c_str(), localFile.constData(), {}) != 0)
        return false;
    // Size, count and coordinates all come from the local copy just downloaded, not from further
    // camera queries.
    tyx::cam::kdw::CBadPixelList list;
    if (!list.Load(tyx::CString(localFile.constData())))
        return false;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    list.GetSize(width, height);
    const unsigned count = list.GetCount();

    // The heading goes out before the picture is tried, so a target that fails there still leaves
    // its heading and counts in the combined listing.
    WriteLine(combined, factory ? QByteArray("**** Factory ****")
                                : QString::asprintf("**** Preset %d ****", target).toLatin1());
    WriteHeader(combined, width, height, count);
    QImage picture(width, height, QImage::Format_RGB32);
    // A list whose sensor has no pixels, or more than memory holds, cannot be pictured.
    if (picture.isNull())
        return false;
    // A new QImage has undefined contents, so the background must be set before the bad pixels are
    // drawn in white.
    picture.fill(Qt::black);
    // A listing that cannot be created stays without lines; the export goes on.
    QFile listing(listPath + QStringLiteral(".txt"));
    if (listing.open(QIODevice::WriteOnly | QIODevice::Truncate))
        WriteHeader(listing, width, height, count);
    {
        // The painter lives in its own block because it must be finished with the image before the
        // image is saved.
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        for (unsigned i = 0; i < count; ++i) {
            std::uint16_t x = 0;
            std::uint16_t y = 0;
            list.GetAt(i, x, y);
            // The outline of the one-pixel rectangle at (x, y) marks the 2 x 2 block below and
            // right of it, clipped at the picture's edges.
            painter.drawRect(QRect(x, y, 1, 1));
            const QByteArray line = QString::asprintf("%4d,%4d", int(x), int(y)).toLatin1();
            WriteLine(combined, line);
            WriteLine(listing, line);
        }
    }
    listing.close();
    // PNG is lossless, so the quality value affects file size and not the pixels. The outcome of
    // this save is the target's final result.
    return picture.save(listPath + QStringLiteral(".png"), "PNG", 100);
}

} // namespace

OrnavoModel::OrnavoModel(QObject* parent) : SettingsModel(parent) {}

OrnavoModel::~OrnavoModel() = default;

void OrnavoModel::setSelectedSaveBplIndex(int index) {
    // The value is stored without a range check; an index outside 0 to 6 only shows at export
    // time, when it yields no targets and the export answers false.
    if (index == m_selectedSaveBplIndex)
        return;
    m_selectedSaveBplIndex = index;
    emit selectedSaveBplIndexChanged();
}

void OrnavoModel::downloadFactoryState(const QUrl& url) {
    // The temporary UTF-8 array lives until the end of the full expression, so the path pointer
    // stays valid during the call. The empty braces pass a callback with no function bound.
    kdwDownloadFactoryDefaultStateStd(sdkHandle(), url.toLocalFile().toUtf8().constData(), {});
}

void OrnavoModel::uploadFactoryState(const QUrl& url) {
    kdwUploadFactoryDefaultStateStd(sdkHandle(), url.toLocalFile().toUtf8().constData(), {});
}

void OrnavoModel::createFactoryBplForAllLoadedNucs() {
    // The constant that marks the factory list in an export is also the argument of the three SDK
    // calls here, so changing it would change what the camera is asked to do.
    kdwMfgFactoryBPLCreate(sdkHandle(), kFactoryTarget);
}

void OrnavoModel::appendToFactoryBplForAllLoadedNucs() {
    kdwMfgFactoryBPLAppend(sdkHandle(), kFactoryTarget);
}

void OrnavoModel::applyFactoryBplForAllLoadedNucs() {
    kdwMfgFactoryBPLApply(sdkHandle(), kFactoryTarget);
}

void OrnavoModel::saveAllLoadedNucs() {
    void* handle = sdkHandle();
    // The result of a save is not examined, so a preset that fails does not keep the later ones
    // from being saved.
    for (unsigned char preset = 0; preset < 4; ++preset)
        kdwSaveNUC(handle, preset);
}

bool OrnavoModel::saveBplForSelectedIndexAction(const QUrl& folder) {
    return ExportBadPixelLists(sdkHandle(), m_selectedSaveBplIndex, folder.toLocalFile());
}

void OrnavoModel::falmorAutoFocusFull() {
    kdwAutoFocusFull(sdkHandle(), false);
}

std::vector<int> OrnavoModel::ExportTargets(int index) {
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
        return {index};
    case 4:
        return {0, 1, 2, 3};
    case 5:
        return {kFactoryTarget};
    case 6:
        // The factory list comes last, so its section closes the combined listing and a failing
        // preset ends the export before it is reached.
        return {0, 1, 2, 3, kFactoryTarget};
    default:
        return {};
    }
}

bool OrnavoModel::ExportBadPixelLists(void* handle, int index, const QString& folder) {
    const std::vector<int> targets = ExportTargets(index);
    // This check comes before the file is opened, because opening truncates: an invalid choice
    // leaves an earlier bpl.txt intact.
    if (targets.empty())
        return false;
    QFile combined(MakePath(folder, QStringLiteral("bpl.txt")));
    if (!combined.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    unsigned char board = 0;
    // Stays null if the camera does not report its board type; the export still goes on and the
    // path helper receives the null.
    tyx::nullable<std::uint8_t> boardType;
    if (kdwGetBoardType(handle, &board) == 0)
        boardType = board;
    for (int target : targets) {
        if (!ExportTarget(handle, boardType, target, folder, combined))
            return false;
    }
    return true;
}
