// The source information list: name/value rows built from the source-information and
// field-of-view records whenever the source changes, never per frame.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cctype>
#include <cmath>

namespace {

// Stored calibration limits are in kelvin, and Celsius() subtracts this before formatting them.
constexpr double kKelvinOffset = 273.15;
// Horizontal and vertical IFOV closer than this are shown as one value.
constexpr double kSameFov = 0.000001;

// The length is handed over with the pointer, so the conversion covers size() bytes and does not
// stop at a zero byte.
QString Text(const tyx::CString& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
}

// One coordinate as sign, degrees, minutes and seconds. A positive value in the southern or
// western hemisphere is negated; a value of 0 or less keeps its own sign whatever the letter.
QString GpsCoordinate(double stored, char hemisphere, char negative) {
    // The letter is raised to upper case first, so 's' and 'S' both flip. The cast matters because
    // toupper is undefined for a negative char.
    const bool flip = stored > 0 && std::toupper(static_cast<unsigned char>(hemisphere)) == negative;
    const double value = flip ? -stored : stored;
    const double magnitude = std::fabs(value);
    // The split works on the magnitude. 12.5125 gives 12 degrees, 0.5125 * 60 = 30.75 gives 30
    // minutes, and 0.75 * 60 gives 45.00 seconds.
    const double degrees = std::floor(magnitude);
    const double minutes = std::floor((magnitude - degrees) * 60.0);
    const float seconds = static_cast<float>(((magnitude - degrees) * 60.0 - minutes) * 60.0);
    // The sign is written as text of its own: for -0.5 the degrees are 0, and an integer 0 could
    // not carry the minus.
    return QStringLiteral("%1%2\u00B0 %3' %4\"")
        .arg(value < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(static_cast<long long>(degrees))
        .arg(static_cast<long long>(minutes))
        .arg(QString::number(static_cast<double>(seconds), 'f', 2));
}

// Six significant digits without trailing zeros: 295.65 K reads "22.5" and 573.15 K reads "300".
QString Celsius(double kelvin) {
    return QString::number(kelvin - kKelvinOffset, 'g', 6);
}

} // namespace

void DocumentModelWorker::PushSourceInfoUpdate() {
    QList<StringPair> rows;
    // Held to the end of the function, as info and fov are read throughout. A slot connected
    // directly to updateSourceInfo therefore runs under this read lock.
    tyx::reduce::CReduceObjectsReadLock lock(*reduceObjects());
    const auto info = reduceObjects()->GetSourceInfo(false);
    const auto fov = reduceObjects()->GetFOV(false);
    // Written before info is tested, so the list has this row even when there is no source record.
    rows.append({tr("Type"), isLive() ? tr("Realtime") : tr("File Playback")});
    if (info) {
        const auto add = [&rows](const QString& name, const QString& value) { rows.append({name, value}); };
        if (info->timeValid) {
            add(tr("Date"), Text(info->timestamp.Format("%n/%D/%Y")));
            add(tr("Time"), Text(info->timestamp.Format("%i:%M:%S %p")));
        }
        add(tr("Image Size"), QStringLiteral("%1x%2").arg(info->imageWidth).arg(info->imageHeight));
        if (info->gps.isValid()) {
            add(tr("Latitude"), GpsCoordinate(info->gps.latitude, info->gps.latitudeHemisphere, 'S'));
            add(tr("Longitude"), GpsCoordinate(info->gps.longitude, info->gps.longitudeHemisphere, 'W'));
        }
        // A source that gives one text for both names gets only the model row. When both are empty
        // they are equal too, and neither row appears.
        if (!info->camera.Equals(info->cameraModel))
            add(tr("Camera Type"), Text(info->camera));
        if (!info->cameraModel.empty())
            add(tr("Camera Model"), Text(info->cameraModel));
        if (!info->cameraSerial.empty())
            add(tr("Camera Serial"), Text(info->cameraSerial));
        if (!info->lens.empty())
            add(tr("Lens Name"), Text(info->lens));
        // The labels depend on how many filters are named. Two names need two labels, while a
        // single name is shown as "Filter Name" whichever field it came from.
        if (!info->filter.empty() && !info->lensFilter.empty()) {
            add(tr("Lens Filter Name"), Text(info->lensFilter));
            add(tr("Filter Name"), Text(info->filter));
        } else if (!info->filter.empty()) {
            add(tr("Filter Name"), Text(info->filter));
        } else if (!info->lensFilter.empty()) {
            add(tr("Filter Name"), Text(info->lensFilter));
        }
        if (fov && fov->valid) {
            // 0.5 and 0.5000004 differ by less than the limit and give one IFOV row, "0.5000".
            if (std::fabs(fov->ihFov - fov->ivFov) < kSameFov) {
                add(tr("IFOV"), QString::number(fov->ihFov, 'f', 4));
            } else {
                add(tr("IHFOV"), QString::number(fov->ihFov, 'f', 4));
                add(tr("IVFOV"), QString::number(fov->ivFov, 'f', 4));
            }
        }
        // Row names repeat when several presets are available, so the list is ordered text and not
        // a map. With sequencing on, each preset's number row comes first and tells whose rows
        // follow.
        for (int preset = 0; preset < tyx::reduce::CSourceInfoReduceObject::kPresetCount; ++preset) {
            const auto& p = info->presetInfo[preset];
            if (!p.available)
                continue;
            if (info->presetSequencing)
                add(tr("Preset"), QString::number(preset));
            if (p.frameRateValid)
                add(tr("Frame Rate"),
                    QStringLiteral("%1 Hz").arg(QString::number(static_cast<double>(p.frameRate), 'f', 1)));
            if (p.intTimeValid)
                add(tr("Integration Time"), QStringLiteral("%1 ms").arg(QString::number(p.intTime, 'f', 4)));
            // Limits of 273.15 and 373.15 read "0 - 100 C".
            if (p.calibrated)
                add(tr("Range"), QStringLiteral("%1 - %2 C").arg(Celsius(p.minTemp), Celsius(p.maxTemp)));
        }
    }
    emit updateSourceInfo(rows);
}
