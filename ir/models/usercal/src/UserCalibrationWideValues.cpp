// The values of the calibration as a whole: the TP factor all pages share, slant range, field of
// view, bandpass override, the spectral response and the MODTRAN file with their status texts,
// and the refresh that follows a change of the response.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "CalFileUrl.h"
#include "ResponseStatusText.h"

#include <cmath>
#include <type_traits>

namespace {

// A plain equality test that takes a NaN for a new value.
template <typename T> bool Same(T a, T b) {
    // Two equal numbers are neither below nor above each other. A NaN would pass that test too,
    // since its comparisons are all false, so it is excluded by name: Same(NaN, NaN) is false, and
    // setting NaN twice stores and notifies twice.
    if constexpr (std::is_floating_point_v<T>)
        return !(a < b) && !(a > b) && !std::isnan(a) && !std::isnan(b);
    else
        return a == b;
}

// Packs the two choices into the flag word that the calibration takes; with both off the result is
// 0.
std::uint32_t ModtranFlags(bool totalTrans, bool pathThermal) {
    return (totalTrans ? tyx::CRCalFile::ModtranTotalTrans : 0u) |
           (pathThermal ? tyx::CRCalFile::ModtranPathThermal : 0u);
}

} // namespace

// Shared body of the plain setters. The field is written before the signal goes out, so a slot
// that reads the property back gets the new value. Only a real change notifies and marks dirty,
// but hasCal is set even when the value was already there: confirming a default counts as having a
// calibration.
template <typename T>
void UserCalibrationModel::StoreWide(T& field, T value, void (UserCalibrationModel::*changed)()) {
    if (!Same(field, value)) {
        field = value;
        emit(this->*changed)();
        setDirty(true);
    }
    setHasCal(true);
}

// The first page stands for all of them, as the common setters write the same value to every page.
// Without pages the flag is false and the factor 0.0.
bool UserCalibrationModel::commonTPFactValid() const {
    UserCalibrationPageModel* first = pageModel(0);
    return first != nullptr && first->tpFactValid();
}

double UserCalibrationModel::commonTPFact() const {
    UserCalibrationPageModel* first = pageModel(0);
    return first != nullptr ? first->tpFact() : 0.0;
}

// Each page is compared on its own, because pages may differ before the call. With pages at true,
// false, true and a new value of true, only the second page is written, notifies and marks dirty.
// The common signal goes out in any case.
void UserCalibrationModel::setCommonTPFactValid(bool value) {
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>()) {
        if (page->page()->tpFactValid == value)
            continue;
        page->page()->tpFactValid = value;
        emit page->tpFactValidChanged();
        setDirty(true);
    }
    emit commonTPFactValidChanged();
}

void UserCalibrationModel::setCommonTPFact(double value) {
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>()) {
        // A NaN never compares as the same, so it is written to every page again on each call.
        if (Same(page->page()->tpFact, value))
            continue;
        page->page()->tpFact = value;
        emit page->tpFactChanged();
        setDirty(true);
    }
    emit commonTPFactChanged();
}

void UserCalibrationModel::setSlantRangeValid(bool value) {
    StoreWide(m_cal.slantRangeValid, value, &UserCalibrationModel::slantRangeValidChanged);
}
void UserCalibrationModel::setSlantRange(double value) {
    StoreWide(m_cal.slantRange, value, &UserCalibrationModel::slantRangeChanged);
}
void UserCalibrationModel::setFovValid(bool value) {
    StoreWide(m_cal.fovValid, value, &UserCalibrationModel::fovValidChanged);
}
void UserCalibrationModel::setFovHorz(double value) {
    StoreWide(m_cal.fovHorizontal, value, &UserCalibrationModel::fovHorzChanged);
}
void UserCalibrationModel::setFovVert(double value) {
    StoreWide(m_cal.fovVertical, value, &UserCalibrationModel::fovVertChanged);
}
void UserCalibrationModel::setBandpassOverride(bool value) {
    StoreWide(m_cal.bandpassOverride, value, &UserCalibrationModel::bandpassOverrideChanged);
}
void UserCalibrationModel::setBandpassOverrideLow(double value) {
    StoreWide(m_cal.bandpassLow, value, &UserCalibrationModel::bandpassOverrideLowChanged);
}
void UserCalibrationModel::setBandpassOverrideHigh(double value) {
    StoreWide(m_cal.bandpassHigh, value, &UserCalibrationModel::bandpassOverrideHighChanged);
}

// GetBandpass delivers both ends at once, so the unused one is read into a local and dropped.
double UserCalibrationModel::bandpassLow() const {
    double low = 0.0, high = 0.0;
    m_cal.GetBandpass(low, high);
    return low;
}

double UserCalibrationModel::bandpassHigh() const {
    double low = 0.0, high = 0.0;
    m_cal.GetBandpass(low, high);
    return high;
}

// Switching on applies the default to the calibration's reflected radiances; switching off applies
// nothing here and leaves the values as they are.
void UserCalibrationModel::setUseDefaultReflectedRadiance(bool value) {
    if (value == m_useDefaultReflectedRadiance)
        return;
    m_useDefaultReflectedRadiance = value;
    emit useDefaultReflectedRadianceChanged();
    if (value)
        ApplyDefaultReflectedRadiance(&m_defaultReflectedRadiance);
}

// A plain cast: the values of this enum have to stay equal to those of the calibration file's
// type.
UserCalibrationModel::ESPECTRAL_RESPONSE_TYPE UserCalibrationModel::spectralResponseType() const {
    return static_cast<ESPECTRAL_RESPONSE_TYPE>(m_cal.spectralResponseType());
}

// The order is a contract with setSpecRespMethodIndex, which takes index 1 as the file method and
// any other index as tophat.
QStringList UserCalibrationModel::specRespMethodNames() const {
    return {tr("Use Bandpass (Tophat)"), tr("Use File")};
}

void UserCalibrationModel::setSpecRespMethodIndex(int index) {
    if (index == m_specRespMethodIndex)
        return;
    // Stored before anything else is called, because the calls below emit
    // specRespMethodIndexChanged again. A slot that answers by setting the same index then stops
    // at the test above.
    m_specRespMethodIndex = index;
    emit specRespMethodIndexChanged();
    // Going back to tophat keeps the last start and end but sets the increment to 0.001, whatever
    // it was before.
    if (index != 1)
        setSpectralResponseTophat(m_cal.tophatStart, m_cal.tophatEnd, 0.001);
    else if (!spectralResponseUrl().isEmpty())
        setSpectralResponseFile(spectralResponseUrl());
    // Index 1 without a file: the calibration keeps its tophat until a file is set.
}

// Changes one of the three tophat numbers. The field must be a reference to tophatStart, tophatEnd
// or tophatIncrement of m_cal, as its address tells which one is meant. While another response
// type is in use the call does nothing at all, so an edit of a hidden tophat field cannot replace
// a loaded file.
void UserCalibrationModel::StoreTophat(double& field, double value, void (UserCalibrationModel::*changed)()) {
    if (spectralResponseType() != Tophat)
        return;
    if (!Same(field, value)) {
        // The calibration takes the three numbers together, so the two others are passed on
        // unchanged. With 3.0, 5.0 and 0.01 stored, setTophatEnd(4.5) sends 3.0, 4.5 and 0.01.
        double start = m_cal.tophatStart, end = m_cal.tophatEnd, increment = m_cal.tophatIncrement;
        (&field == &m_cal.tophatStart ? start : &field == &m_cal.tophatEnd ? end : increment) = value;
        m_cal.SetSpectralResponseTophat(start, end, increment);
        emit(this->*changed)();
        emit updateGraph(GRAPH_SPECTRAL, -1);
        UpdateResponse();
        setDirty(true);
    }
    setHasCal(true);
}

void UserCalibrationModel::setTophatStart(double value) {
    StoreTophat(m_cal.tophatStart, value, &UserCalibrationModel::tophatStartChanged);
}
void UserCalibrationModel::setTophatEnd(double value) {
    StoreTophat(m_cal.tophatEnd, value, &UserCalibrationModel::tophatEndChanged);
}
void UserCalibrationModel::setTophatIncrement(double value) {
    StoreTophat(m_cal.tophatIncrement, value, &UserCalibrationModel::tophatIncrementChanged);
}

// Sets the whole tophat and makes it the response in use, whatever was active. Nothing is compared
// with the old state, so every related property notifies on each call.
void UserCalibrationModel::setSpectralResponseTophat(double start, double end, double inc) {
    m_cal.SetSpectralResponseTophat(start, end, inc);
    emit spectralResponseTypeChanged();
    emit specRespMethodIndexChanged();
    emit tophatStartChanged();
    emit tophatEndChanged();
    emit tophatIncrementChanged();
    emit updateGraph(GRAPH_SPECTRAL, -1);
    UpdateResponse();
    setDirty(true);
    setHasCal(true);
}

UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::setSpectralResponseFile(const QString& url) {
    const auto status = static_cast<ERESPONSE_STATUS>(m_cal.SetSpectralResponseFile(usercal::LocalPath(url)));
    // These signals go out on failure too, since the path and status shown to the user belong to
    // the file just tried.
    emit spectralResponseTypeChanged();
    emit specRespMethodIndexChanged();
    emit spectralResponseStatusChanged();
    emit spectralResponseUrlChanged();
    emit updateGraph(GRAPH_SPECTRAL, -1);
    // Radiances are recomputed only from a response that loaded; after a failure they keep their
    // values until the next refresh. The calibration is still marked as changed.
    if (status == Okay)
        UpdateResponse();
    setDirty(true);
    setHasCal(true);
    return status;
}

QString UserCalibrationModel::spectralResponseUrl() const {
    return usercal::FileUrl(m_cal.responsePath);
}

UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::spectralResponseStatus() const {
    return static_cast<ERESPONSE_STATUS>(m_cal.responseStatus);
}

// The path is tested first, so that without a file the text does not depend on whatever status is
// stored.
QString UserCalibrationModel::spectralResponseStatusString() const {
    if (m_cal.responsePath.empty())
        return tr("No file specified");
    return convertResponseStatusToString(spectralResponseStatus());
}

// Loads the file together with the choice of curves. Only a good load redraws the two graphs and
// refreshes the radiances, but dirty and hasCal are set either way. The url and status signals are
// left to setModtranUrl.
UserCalibrationModel::ERESPONSE_STATUS
UserCalibrationModel::setModtranFile(const QString& url, bool useTotalTrans, bool usePathThermal) {
    const auto status = static_cast<ERESPONSE_STATUS>(
        m_cal.SetModtranFile(usercal::LocalPath(url), ModtranFlags(useTotalTrans, usePathThermal)));
    if (status == Okay) {
        emit updateGraph(GRAPH_TOTAL_TRANSMISSION | GRAPH_PATH_THERMAL, -1);
        UpdateResponse();
    }
    setDirty(true);
    setHasCal(true);
    return status;
}

QString UserCalibrationModel::modtranUrl() const {
    return usercal::FileUrl(m_cal.modtranPath);
}

void UserCalibrationModel::setModtranUrl(const QString& url) {
    // Giving the current url again does not reload the file; it only sets hasCal.
    if (url != modtranUrl()) {
        // A first file is loaded with both curves in use.
        if (m_cal.modtranPath.empty())
            setModtranFile(url, true, true);
        else
            setModtranFile(url, modtranUseTotalTrans(), modtranUsePathThermal());
        emit modtranUrlChanged();
        emit modtranStatusChanged();
        // Sent last, after the url and status signals, so that bindings are already up to date
        // when a handler reports the failure.
        if (modtranStatus() != Okay)
            emit loadModtranFailed();
    }
    setHasCal(true);
}

// Without a file both curves read as in use, which matches how a first file is loaded. The flags
// count only once there is a path.
bool UserCalibrationModel::modtranUseTotalTrans() const {
    return m_cal.modtranPath.empty() || (m_cal.modtranFlags() & tyx::CRCalFile::ModtranTotalTrans) != 0;
}

bool UserCalibrationModel::modtranUsePathThermal() const {
    return m_cal.modtranPath.empty() || (m_cal.modtranFlags() & tyx::CRCalFile::ModtranPathThermal) != 0;
}

// Without a file there is nothing to switch, and the call is ignored. The other curve's choice is
// read back and sent along, since the flags are set as one word: turning total transmission off
// while path thermal is on sends only ModtranPathThermal. Only the graph of the switched curve is
// redrawn.
void UserCalibrationModel::setModtranUseTotalTrans(bool value) {
    if (m_cal.modtranPath.empty() || modtranUseTotalTrans() == value)
        return;
    m_cal.SetModtranFlags(ModtranFlags(value, modtranUsePathThermal()));
    emit modtranUseTotalTransChanged();
    emit updateGraph(GRAPH_TOTAL_TRANSMISSION, -1);
    UpdateResponse();
    setDirty(true);
}

// The counterpart of setModtranUseTotalTrans, with the total transmission choice carried over.
void UserCalibrationModel::setModtranUsePathThermal(bool value) {
    if (m_cal.modtranPath.empty() || modtranUsePathThermal() == value)
        return;
    m_cal.SetModtranFlags(ModtranFlags(modtranUseTotalTrans(), value));
    emit modtranUsePathThermalChanged();
    emit updateGraph(GRAPH_PATH_THERMAL, -1);
    UpdateResponse();
    setDirty(true);
}

UserCalibrationModel::ERESPONSE_STATUS UserCalibrationModel::modtranStatus() const {
    return static_cast<ERESPONSE_STATUS>(m_cal.modtranStatus);
}

QString UserCalibrationModel::modtranStatusString() const {
    if (m_cal.modtranPath.empty())
        return tr("No file specified");
    return convertResponseStatusToString(modtranStatus());
}

QString UserCalibrationModel::convertResponseStatusToString(ERESPONSE_STATUS status) {
    return usercal::ResponseStatusText(status, "UserCalibrationModel");
}

// Every radiance depends on the response, so each one is computed again: the default reflected
// one, then each row's own and its reflected one. The pages come last, so that whatever they read
// from the rows is already new. Any new setter that changes the response or the MODTRAN curves has
// to end here as well.
void UserCalibrationModel::UpdateResponse() {
    m_defaultReflectedRadiance.UpdateRadiance();
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>()) {
        row->UpdateRadiance();
        row->reflectedRadiance()->UpdateRadiance();
    }
    for (int i = 0; i < numPages(); ++i)
        RefreshPage(i, false, true);
}
