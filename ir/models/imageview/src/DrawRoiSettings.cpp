// The defaults of the view's drawing record.
#include "tyxir/imageview/DrawRoiSettings.h"

#include <QSettings>
#include <QVariant>

namespace {

// One settings object per key, as the host's store is read elsewhere; a value that is not a
// number reads 0.
std::uint32_t StoredPrecision(const char* key, int fallback) {
    QSettings settings;
    return static_cast<std::uint32_t>(settings.value(key, fallback).toInt());
}

} // namespace

DrawRoiSettings::DrawRoiSettings() {
    statCountPrecision = StoredPrecision("countsImgViewRoiOnImageStat", 0);
    statRadiancePrecision = StoredPrecision("radianceImgViewRoiOnImageStat", 3);
    statTemperaturePrecision = StoredPrecision("temperatureImgViewRoiOnImageStat", 2);
}
