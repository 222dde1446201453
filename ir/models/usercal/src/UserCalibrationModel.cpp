// UserCalibrationModel: construction with the stored defaults, destruction, the edit-state
// flags, the file texts and the radiance helpers.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyx/Path.h"

#include <QSettings>
#include <QUrl>

UserCalibrationModel::UserCalibrationModel(QObject* parent) : QObject(parent) {
    // Sets the period to one second; the timer is not started here.
    m_grabTimer.setInterval(1000);
    connect(&m_grabTimer, &QTimer::timeout, this, &UserCalibrationModel::timeoutGrabTimer);
    // Slots are appended in preset order, because nucModel uses the preset as the index into
    // m_nucs.
    for (int preset = 0; preset < kSlots; ++preset)
        m_nucs.push_back(new UserCalibrationNucModel(preset, this));
    // Adding or removing a page changes the page count and may change whether the pages share a
    // factor, so one list signal drives all three properties.
    connect(&m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::numPagesChanged);
    connect(&m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::commonTPFactValidChanged);
    connect(&m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::commonTPFactChanged);
    connect(&m_tags, &UserCalibrationTagListModel::sizeChanged, this, &UserCalibrationModel::tagsChanged);
    ReadSettings();
}

void UserCalibrationModel::ReadSettings() {
    // Each read passes the current value as the default, so an absent key keeps it.
    QSettings settings;
    m_defaultEmissivity =
        settings.value(QStringLiteral("userCalibrationDefaultEmissivity"), m_defaultEmissivity).toDouble();
    UserCalibrationReflectedRadianceModel& def = m_defaultReflectedRadiance;
    // The set's setters store a differing value, signal it and update the radiance where the
    // value takes part, in the order type, temperature, emissivity, constant.
    const int type = settings
                         .value(QStringLiteral("userCalibrationDefaultReflectedRadianceType"),
                                static_cast<int>(def.type()))
                         .toInt();
    // A stored number that names no type is read as absent, so no row is ever given it.
    if (type >= UserCalibrationReflectedRadianceModel::None &&
        type <= UserCalibrationReflectedRadianceModel::Calculate)
        def.setType(static_cast<UserCalibrationReflectedRadianceModel::ETYPE>(type));
    def.setTemperature(
        settings
            .value(QStringLiteral("userCalibrationDefaultReflectedRadianceTemperature"), def.temperature())
            .toDouble());
    def.setEmissivity(
        settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceEmissivity"), def.emissivity())
            .toDouble());
    def.setConstant(
        settings.value(QStringLiteral("userCalibrationDefaultReflectedRadianceConstant"), def.constant())
            .toDouble());
}

UserCalibrationModel::~UserCalibrationModel() {
    // This link is cut before m_pages is emptied below, so that the clean-up does not announce a
    // new page count from a model that is being destroyed.
    disconnect(&m_pages, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::numPagesChanged);
    // The ROI models are the document's.
    ReleaseRois();
    m_tags.removeAll();
    // The tag lists of the pages are emptied while the page models still exist, so this has to
    // come before the pages are removed.
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>())
        page->tags()->removeAll();
    m_pages.removeAll();
}

UserCalibrationNucModel* UserCalibrationModel::nucModel(int preset) const {
    // The preset must be from 0 to kSlots - 1. The slot functions check this before they call
    // here.
    return static_cast<UserCalibrationNucModel*>(m_nucs.at(preset));
}

void UserCalibrationModel::setDirty(bool value) {
    // Signals only on a real change, so a run of edits emits dirtyChanged once until the flag is
    // cleared again.
    if (m_dirty == value)
        return;
    m_dirty = value;
    emit dirtyChanged();
}

void UserCalibrationModel::setHasCal(bool value) {
    if (m_hasCal == value)
        return;
    m_hasCal = value;
    emit hasCalChanged();
}

void UserCalibrationModel::setUrl(const QString& url) {
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
}

void UserCalibrationModel::setFileType(FILE_TYPE type) {
    if (type == m_fileType)
        return;
    m_fileType = type;
    emit fileTypeChanged();
}

QString UserCalibrationModel::filename() const {
    // An empty url gives an empty name. Otherwise the text goes through UTF-8 both ways, which
    // keeps names with non-ASCII letters intact.
    if (m_url.isEmpty())
        return {};
    const QByteArray text = QUrl(m_url).toString().toUtf8();
    return QString::fromUtf8(tyx::path::GetFilename(tyx::CString(text.constData())).c_str());
}

QString UserCalibrationModel::fileTypeString() const {
    switch (m_fileType) {
    case Cal:
        return tr("Calibration File");
    case CalPack:
        return tr("Calibration Pack File");
    case NucPack:
        return tr("NUC/Correction Pack File");
    case ImagerFile:
        return tr("Imagery File");
    }
    return tr("Unknown File");
}

void UserCalibrationModel::setDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* value) {
    // The rows are rewritten only if applyDefault returns true and the default is in use.
    // Otherwise the stored default alone is affected.
    if (m_defaultReflectedRadiance.applyDefault(value) && m_useDefaultReflectedRadiance)
        ApplyDefaultReflectedRadiance(&m_defaultReflectedRadiance);
}

// Works in stages, because each builds on the one before. All rows take the default and write it
// to their points, then the calibration pages are updated, then the rows update their radiance,
// and last the page views are refreshed. Merging the loops would update a page while later rows
// still held the old reflection.
void UserCalibrationModel::ApplyDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* def) {
    const QList<UserCalibrationRowModel*> rows = m_rows.toList<UserCalibrationRowModel>();
    for (UserCalibrationRowModel* row : rows) {
        row->reflectedRadiance()->applyDefault(def);
        for (const auto& point : row->points())
            row->WriteReflection(*point, false);
    }
    for (unsigned i = 0; i < m_cal.pageCount(); ++i)
        m_cal.page(i)->Update(false);
    for (UserCalibrationRowModel* row : rows)
        row->UpdateRadiance();
    for (int i = 0; i < numPages(); ++i)
        RefreshPage(i, false);
    setDirty(true);
}

double UserCalibrationModel::calcRadiance(double temp, double emissivity,
                                          UserCalibrationReflectedRadianceModel::ETYPE reflType,
                                          double reflTemp, double reflEmiss, double reflConstant) const {
    // Temperatures arrive in °C and the calibration works in kelvin, so 25 becomes 298.15. The
    // cast of the type relies on both enums using the same numbers for the same types, so a change
    // to one must be made in the other.
    return m_cal.CalcRadianceEx(usercal::CelsiusToKelvin(temp), emissivity,
                                static_cast<tyx::CRCalFile::EReflectedRadianceType>(reflType),
                                usercal::CelsiusToKelvin(reflTemp), reflEmiss, reflConstant);
}

double UserCalibrationModel::calcReflectedRadiance(double temp, double reflEmissivity,
                                                   double targetEmissivity) const {
    // A target reflects the share it does not emit, so the two emissivities combine into one
    // factor. With 0.9 for the reflected source and 0.95 for the target, the factor is 0.9 * 0.05
    // = 0.045.
    return m_cal.CalcRadiance(usercal::CelsiusToKelvin(temp), reflEmissivity * (1.0 - targetEmissivity));
}

void UserCalibrationModel::PreCreateOrLoad() {
    // Clears every view list, tags included, so that no row or page model of the previous
    // calibration is left when its data is replaced.
    RemoveViews(true);
}

void UserCalibrationModel::RemoveViews(bool withTags) {
    // Each row's measurement list is emptied first, while the row models can still be reached
    // through m_rows.
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>())
        row->measurements()->removeAll();
    m_rows.removeAll();
    if (withTags)
        m_tags.removeAll();
    m_pages.removeAll();
    m_additionalResponses.removeAll();
    m_graphs.removeAll();
}

void UserCalibrationModel::PostCreateOrLoad() {
    // The index is copied from the calibration before any signal goes out, so a slot that reads it
    // in response to specRespMethodIndexChanged gets the new value.
    m_specRespMethodIndex = m_cal.spectralResponseType();
    // The -1 takes the place of the page index that page models pass with this signal. The signals
    // that follow are sent without comparing old and new values, since the whole calibration may
    // have been replaced.
    emit updateGraph(GRAPH_SPECTRAL, -1);
    emit tophatStartChanged();
    emit tophatEndChanged();
    emit tophatIncrementChanged();
    emit spectralResponseTypeChanged();
    emit specRespMethodIndexChanged();
    emit spectralResponseStatusChanged();
    emit spectralResponseUrlChanged();
    emit modtranUrlChanged();
    emit modtranStatusChanged();
    emit modtranUsePathThermalChanged();
    emit modtranUseTotalTransChanged();
    emit fovValidChanged();
    emit fovHorzChanged();
    emit fovVertChanged();
    emit bandpassOverrideChanged();
    emit bandpassOverrideLowChanged();
    emit bandpassOverrideHighChanged();
    emit slantRangeValidChanged();
    emit slantRangeChanged();
    emit tagsChanged();
}
