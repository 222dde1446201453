// The defaults of the view's drawing record.
#include "tyxir/imageview/DrawRoiSettings.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>

namespace {

// One settings object per key, as the host's store is read elsewhere; a value that is not a
// number reads 0, a negative one 0 and a larger one than a double can show kMaxStatPrecision.
std::uint32_t StoredPrecision(const char* key, int fallback) {
    QSettings settings;
    const int stored = settings.value(key, fallback).toInt();
    return static_cast<std::uint32_t>(std::clamp(stored, 0, int(kMaxStatPrecision)));
}

} // namespace

DrawRoiSettings::DrawRoiSettings() {
    statCountPrecision = StoredPrecision("countsImgViewRoiOnImageStat", 0);
    statRadiancePrecision = StoredPrecision("radianceImgViewRoiOnImageStat", 3);
    statTemperaturePrecision = StoredPrecision("temperatureImgViewRoiOnImageStat", 2);
}
