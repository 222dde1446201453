// The export model's options in the settings store, one group per mode. A key that is absent
// reads as the current value, so a mode opened for the first time inherits the options of the
// mode shown before it.
#include "tyxir/export/ExportModel.h"

#include "tyxir/export/ExportSettings.h"

#include <QDebug>
#include <QSettings>

namespace {

// The group of a mode; null for a mode that keeps nothing.
const char* GroupOf(ExportModel::EEXPORT_MODE mode) {
    switch (mode) {
    case ExportModel::MODE_CURRENT_IMAGE:
        return "exportCurrentImage";
    case ExportModel::MODE_MULTIPLE_IMAGES:
        return "exportMultipleImages";
    case ExportModel::MODE_MOVIE:
        return "exportMovie";
    case ExportModel::MODE_QMT_PLAYER:
        return "exportQmtPlayer";
    }
    return nullptr;
}

// One boolean option: its key, getter and setter.
struct SBoolKey {
    const char* key;
    bool (ExportModel::*get)() const;
    void (ExportModel::*set)(bool);
};

// The boolean keys after "includeRois", each in its place in the order of reading and writing.
using M = ExportModel;
constexpr SBoolKey kOriginalSize{"originalSize", &M::originalSize, &M::setOriginalSize};
constexpr SBoolKey kIncludeRois{"includeRois", &M::includeRois, &M::setIncludeRois};
constexpr SBoolKey kIncludeColorBar{"includeColorBar", &M::includeColorBar, &M::setIncludeColorBar};
constexpr SBoolKey kIncludeClassification{"includeClassification", &M::includeClassification,
                                          &M::setIncludeClassification};
constexpr SBoolKey kIncludeTimestamp{"includeTimestamp", &M::includeTimestamp, &M::setIncludeTimestamp};
constexpr SBoolKey kAfterTimestamp[] = {
    {"exportRoiBitmasks", &M::exportRoiBitmasks, &M::setExportRoiBitmasks},
    {"exportStats", &M::exportStats, &M::setExportStats},
    {"includeHeader", &M::includeHeader, &M::setIncludeHeader},
};
constexpr SBoolKey kTwoPass{"twoPass", &M::twoPass, &M::setTwoPass};
constexpr SBoolKey kAfterOutputDir[] = {
    {"showRoiNames", &M::showRoiNames, &M::setShowRoiNames},
    {"showRoiMinMaxMarkers", &M::showRoiMinMaxMarkers, &M::setShowRoiMinMaxMarkers},
    {"showRoiOnImageStats", &M::showRoiOnImageStats, &M::setShowRoiOnImageStats},
    {"restrictToBounds", &M::restrictToBounds, &M::setRestrictToBounds},
};

void Load(QSettings& store, ExportModel& model, const SBoolKey& key, bool fallback) {
    (model.*key.set)(store.value(QLatin1String(key.key), fallback).toBool());
}
void Load(QSettings& store, ExportModel& model, const SBoolKey& key) {
    Load(store, model, key, (model.*key.get)());
}
void Save(QSettings& store, const ExportModel& model, const SBoolKey& key) {
    store.setValue(QLatin1String(key.key), (model.*key.get)());
}

} // namespace

void ExportModel::loadSettings() {
    const char* group = GroupOf(exportMode());
    if (!group)
        return;
    QSettings store;
    store.beginGroup(QLatin1String(group));
    setExportFormat(ParseExportFormat(
        store.value(QStringLiteral("exportFormat"), ExportFormatToString(exportFormat())).toString()));
    Load(store, *this, kOriginalSize);
    // A package for the player carries its ROIs unless the user said otherwise.
    Load(store, *this, kIncludeRois, exportMode() == MODE_QMT_PLAYER || includeRois());
    Load(store, *this, kIncludeColorBar);
    setColorBarLocation(ParseColorBarLocation(
        store.value(QStringLiteral("colorBarLocation"), ColorBarLocationToString(colorBarLocation()))
            .toString()));
    Load(store, *this, kIncludeClassification);
    setClassification(store.value(QStringLiteral("classification"), classification()).toString());
    Load(store, *this, kIncludeTimestamp);
    setTimestampLocation(ParseTimestampLocation(
        store.value(QStringLiteral("timestampLocation"), TimestampLocationToString(timestampLocation()))
            .toString()));
    for (const SBoolKey& key : kAfterTimestamp)
        Load(store, *this, key);
    // A stored rate that is not a number keeps the current one; any other goes through the
    // setter, which refuses a rate no movie can have.
    const QVariant rate = store.value(QStringLiteral("exportFrameRate"), double(exportFrameRate()));
    bool readable = false;
    const double storedRate = rate.toDouble(&readable);
    if (readable)
        setExportFrameRate(static_cast<float>(storedRate));
    else
        qWarning().noquote() << tr("Export: the stored frame rate \"%1\" is not a number; the rate stays %2.")
                                    .arg(rate.toString())
                                    .arg(double(exportFrameRate()));
    setExportQuality(
        static_cast<float>(store.value(QStringLiteral("exportQuality"), double(exportQuality())).toDouble()));
    Load(store, *this, kTwoPass);
    setOutputDir(store.value(QStringLiteral("outputDir"), outputDir()).toString());
    for (const SBoolKey& key : kAfterOutputDir)
        Load(store, *this, key);
    setScaleFactor(
        static_cast<float>(store.value(QStringLiteral("scaleFactor"), double(scaleFactor())).toDouble()));
}

void ExportModel::saveSettings() {
    const char* group = GroupOf(exportMode());
    if (!group)
        return;
    QSettings store;
    store.beginGroup(QLatin1String(group));
    store.setValue(QStringLiteral("exportFormat"), ExportFormatToString(exportFormat()));
    Save(store, *this, kOriginalSize);
    Save(store, *this, kIncludeRois);
    Save(store, *this, kIncludeColorBar);
    store.setValue(QStringLiteral("colorBarLocation"), ColorBarLocationToString(colorBarLocation()));
    Save(store, *this, kIncludeClassification);
    store.setValue(QStringLiteral("classification"), classification());
    Save(store, *this, kIncludeTimestamp);
    store.setValue(QStringLiteral("timestampLocation"), TimestampLocationToString(timestampLocation()));
    for (const SBoolKey& key : kAfterTimestamp)
        Save(store, *this, key);
    store.setValue(QStringLiteral("exportFrameRate"), exportFrameRate());
    store.setValue(QStringLiteral("exportQuality"), exportQuality());
    Save(store, *this, kTwoPass);
    store.setValue(QStringLiteral("outputDir"), outputDir());
    for (const SBoolKey& key : kAfterOutputDir)
        Save(store, *this, key);
    store.setValue(QStringLiteral("scaleFactor"), scaleFactor());
}
