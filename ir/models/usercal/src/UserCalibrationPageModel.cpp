// UserCalibrationPageModel: the page's values and setters, the look-up guess and the check
// conversions.
#include "tyxir/usercal/UserCalibrationPageModel.h"

#include "BackgroundFrame.h"
#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyx/reduce/CalLookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

using Cal = UserCalibrationModel;
// The fits of counts.
constexpr uint kGraphFitMask =
    Cal::GRAPH_COUNTS_VS_RADIANCE_FIT | Cal::GRAPH_COUNTS_VS_TEMPERATURE_FIT | Cal::GRAPH_TEMPERATURE_LOOKUP;
// The temperature fits.
constexpr uint kGraphTemperatureMask =
    Cal::GRAPH_COUNTS_VS_TEMPERATURE_FIT | Cal::GRAPH_RADIANCE_VS_TEMPERATURE_FIT;
// All that the look-up feeds.
constexpr uint kGraphLookupMask = Cal::GRAPH_COUNTS_VS_TEMPERATURE_FIT | Cal::GRAPH_TEMPERATURE_LOOKUP |
                                  Cal::GRAPH_RADIANCE_VS_TEMPERATURE | Cal::GRAPH_RADIANCE_VS_TEMPERATURE_FIT;

// Signals as plain functions: tables of these index without member-pointer calls.
using PageSignal = void (*)(UserCalibrationPageModel*);
// A lambda without captures converts to a plain function pointer, which lets the tables below be
// constexpr. The macro is undefined again after the last table.
#define TYX_PAGE_SIGNAL(name) [](UserCalibrationPageModel* m) { emit m->name(); }

// Entry k announces coefficient k. Five entries cover a polynomial of order 4, the highest that
// setOverrideOrder accepts; a higher limit there needs more entries here.
constexpr PageSignal kOverrideSignals[] = {
    TYX_PAGE_SIGNAL(overrideCoeff0Changed), TYX_PAGE_SIGNAL(overrideCoeff1Changed),
    TYX_PAGE_SIGNAL(overrideCoeff2Changed), TYX_PAGE_SIGNAL(overrideCoeff3Changed),
    TYX_PAGE_SIGNAL(overrideCoeff4Changed),
};
// Seven entries cover order 6, the highest that setOverrideTempOrder accepts.
constexpr PageSignal kOverrideTempSignals[] = {
    TYX_PAGE_SIGNAL(overrideTempCoeff0Changed), TYX_PAGE_SIGNAL(overrideTempCoeff1Changed),
    TYX_PAGE_SIGNAL(overrideTempCoeff2Changed), TYX_PAGE_SIGNAL(overrideTempCoeff3Changed),
    TYX_PAGE_SIGNAL(overrideTempCoeff4Changed), TYX_PAGE_SIGNAL(overrideTempCoeff5Changed),
    TYX_PAGE_SIGNAL(overrideTempCoeff6Changed),
};
// In SetManualRange's argument order.
constexpr PageSignal kRangeSignals[] = {
    TYX_PAGE_SIGNAL(rangeMinTemperatureChanged), TYX_PAGE_SIGNAL(rangeMaxTemperatureChanged),
    TYX_PAGE_SIGNAL(rangeMinRadianceChanged),    TYX_PAGE_SIGNAL(rangeMaxRadianceChanged),
    TYX_PAGE_SIGNAL(rangeMinCountsChanged),      TYX_PAGE_SIGNAL(rangeMaxCountsChanged),
};
// Start, end, increment.
constexpr PageSignal kLookupSignals[] = {
    TYX_PAGE_SIGNAL(lookupStartChanged),
    TYX_PAGE_SIGNAL(lookupEndChanged),
    TYX_PAGE_SIGNAL(lookupIncrementChanged),
};
#undef TYX_PAGE_SIGNAL

// The entries both look-up arrays hold.
unsigned LookupCount(const tyx::CRCalFile::SCalPage& page) {
    // The shorter length counts, so a search never reads past the end of either array. With 201
    // radiances and 200 temperatures, 200 pairs are used.
    return unsigned(std::min(page.lookupRadiance.size(), page.lookupTemperature.size()));
}

// The array resized to n entries, existing values kept and new ones 0.
void Resize(tyx::TArray<double>& values, unsigned n) {
    values.resize(n);
}

} // namespace

// The page must not be null, because m_tags is built from its tags. Members are initialised in the
// order the class declares them, so m_page has to stay declared before m_tags.
UserCalibrationPageModel::UserCalibrationPageModel(tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page,
                                                   UserCalibrationModel* parent)
    : QObject(parent), m_page(std::move(page)), m_tags(m_page->tags, this) {
    // A page whose look-up was set by hand keeps it: the automatic look-up stays on only while
    // the page matches what it would propose.
    double start = 0.0, end = 0.0, increment = 0.0;
    // Both sides are in °C, and the stored one went through kelvin, so small tolerances absorb the
    // rounding. A stored start 0.0005 off the guess still counts as automatic, one 0.01 off does
    // not. If no range can be guessed, the flag keeps its initial value.
    if (GuessLookupRange(start, end, increment))
        m_lookupAutoRange = std::fabs(lookupStart() - start) <= 0.001 &&
                            std::fabs(lookupEnd() - end) <= 0.001 &&
                            std::fabs(lookupIncrement() - increment) <= 0.1;
}

UserCalibrationPageModel::~UserCalibrationPageModel() {
    // The measurements belong to their rows.
    m_points.detachAll();
}

UserCalibrationModel* UserCalibrationPageModel::refCal() const {
    // Gives null when the parent is not a calibration model, which is why the callers test the
    // result.
    return qobject_cast<UserCalibrationModel*>(parent());
}

void UserCalibrationPageModel::MarkDirty() {
    if (UserCalibrationModel* model = refCal())
        model->setDirty(true);
}

void UserCalibrationPageModel::RefreshGraphs(uint mask) {
    // The page's index goes along with the mask, so that listeners can tell which page's graphs to
    // redraw.
    if (UserCalibrationModel* model = refCal())
        emit model->updateGraph(mask, index());
}

// ---- values in °C ----------------------------------------------------------------------------

double UserCalibrationPageModel::rangeMinTemperature() const {
    // The page stores temperatures in kelvin. This getter and the ones below convert to °C on the
    // way out, and the setters convert back.
    return usercal::KelvinToCelsius(m_page->rangeMinTemperature);
}
double UserCalibrationPageModel::rangeMaxTemperature() const {
    return usercal::KelvinToCelsius(m_page->rangeMaxTemperature);
}
double UserCalibrationPageModel::checkTemperature() const {
    return usercal::KelvinToCelsius(m_page->checkTemperature);
}
double UserCalibrationPageModel::lookupStart() const {
    return usercal::KelvinToCelsius(m_page->lookupStart);
}
double UserCalibrationPageModel::lookupEnd() const {
    return usercal::KelvinToCelsius(m_page->lookupEnd);
}

int UserCalibrationPageModel::numCoeffs() const {
    return int(tyx::CRCalFile::GetNumCoeffsForOrder(m_page->order));
}
int UserCalibrationPageModel::numOverrideCoeffs() const {
    return int(tyx::CRCalFile::GetNumCoeffsForOrder(m_page->overrideOrder));
}
int UserCalibrationPageModel::numTempCoeffs() const {
    return int(tyx::CRCalFile::GetNumCoeffsForOrder(m_page->tempOrder));
}
int UserCalibrationPageModel::numOverrideTempCoeffs() const {
    return int(tyx::CRCalFile::GetNumCoeffsForOrder(m_page->overrideTempOrder));
}

UserCalibrationPageModel::EBACKGROUND_TYPE UserCalibrationPageModel::backgroundType() const {
    const int type = m_page->backgroundType;
    // A stored number other than Value or File reads as None, so callers never receive an enum
    // value without a name.
    return type == Value || type == File ? EBACKGROUND_TYPE(type) : None;
}

// ---- setters -----------------------------------------------------------------------------------

void UserCalibrationPageModel::setTPFactValid(bool value) {
    if (m_page->tpFactValid == value)
        return;
    m_page->tpFactValid = value;
    emit tpFactValidChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setTPFact(double value) {
    if (m_page->tpFact == value)
        return;
    m_page->tpFact = value;
    emit tpFactChanged();
    MarkDirty();
}

void UserCalibrationPageModel::EmitRanges() {
    for (PageSignal signal : kRangeSignals)
        signal(this);
}

void UserCalibrationPageModel::setAutoRange(bool value) {
    if (m_page->autoRange == value)
        return;
    if (value) {
        // The automatic range can move all six limits at once, so every range signal is sent, not
        // just autoRangeChanged.
        m_page->SetAutoRange();
        EmitRanges();
    } else {
        // The automatic values stay as manual ones.
        const tyx::CRCalFile::SCalPage& p = *m_page;
        // The numbers handed back are the ones just read, so no limit changes and no range signal
        // is needed on this path.
        m_page->SetManualRange(p.rangeMinTemperature, p.rangeMaxTemperature, p.rangeMinRadiance,
                               p.rangeMaxRadiance, p.rangeMinCounts, p.rangeMaxCounts);
    }
    emit autoRangeChanged();
    MarkDirty();
}

// The page takes its limits only as a full set, so the current six are copied, one is replaced and
// all are written back. The index which follows the order of kRangeSignals: 2, for instance, is
// the minimum radiance.
void UserCalibrationPageModel::SetRange(int which, double value) {
    if (which < 0 || which >= int(std::size(kRangeSignals)))
        return;
    if (!m_page->autoRange) {
        double r[] = {m_page->rangeMinTemperature, m_page->rangeMaxTemperature, m_page->rangeMinRadiance,
                      m_page->rangeMaxRadiance,    m_page->rangeMinCounts,      m_page->rangeMaxCounts};
        r[which] = value;
        m_page->SetManualRange(r[0], r[1], r[2], r[3], r[4], r[5]);
        MarkDirty();
    }
    // Sent even when the automatic range is on and the value was ignored, so an input field that
    // shows the typed number reads the stored limit again.
    kRangeSignals[which](this);
}

void UserCalibrationPageModel::setRangeMinTemperature(double value) {
    // Only the two temperature limits are converted; radiance and counts are stored as given.
    SetRange(0, usercal::CelsiusToKelvin(value));
}
void UserCalibrationPageModel::setRangeMaxTemperature(double value) {
    SetRange(1, usercal::CelsiusToKelvin(value));
}
void UserCalibrationPageModel::setRangeMinRadiance(double value) {
    SetRange(2, value);
}
void UserCalibrationPageModel::setRangeMaxRadiance(double value) {
    SetRange(3, value);
}
void UserCalibrationPageModel::setRangeMinCounts(double value) {
    SetRange(4, value);
}
void UserCalibrationPageModel::setRangeMaxCounts(double value) {
    SetRange(5, value);
}

void UserCalibrationPageModel::setCheckCounts(double value) {
    // The entered value is kept even if it cannot be converted. In that case the other two check
    // values stay as they were, and all three signals go out either way.
    m_page->checkCounts = value;
    double radiance = 0.0, temperature = 0.0;
    if (CheckCounts(value, radiance, temperature)) {
        m_page->checkRadiance = radiance;
        // CheckCounts reports the temperature in °C, while the page stores kelvin.
        m_page->checkTemperature = usercal::CelsiusToKelvin(temperature);
    }
    emit checkCountsChanged();
    emit checkRadianceChanged();
    emit checkTemperatureChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setCheckRadiance(double value) {
    m_page->checkRadiance = value;
    double counts = 0.0, temperature = 0.0;
    if (CheckRadiance(value, counts, temperature)) {
        m_page->checkCounts = counts;
        m_page->checkTemperature = usercal::CelsiusToKelvin(temperature);
    }
    emit checkCountsChanged();
    emit checkRadianceChanged();
    emit checkTemperatureChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setCheckTemperature(double value) {
    m_page->checkTemperature = usercal::CelsiusToKelvin(value);
    double counts = 0.0, radiance = 0.0;
    // Takes the entered °C value, not the kelvin value just stored, because the look-up is asked
    // in °C.
    if (CheckTemperature(value, counts, radiance)) {
        m_page->checkCounts = counts;
        m_page->checkRadiance = radiance;
    }
    emit checkCountsChanged();
    emit checkRadianceChanged();
    emit checkTemperatureChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setLookupAutoRange(bool value) {
    if (m_lookupAutoRange == value)
        return;
    m_lookupAutoRange = value;
    emit lookupAutoRangeChanged();
    // Switching the automatic look-up off changes no numbers: the last proposed range stays as the
    // starting point for manual edits.
    if (!value)
        return;
    // The flag must already be set here, because UpdateLookupRange does nothing while it is off.
    UpdateLookupRange();
    // These go out even if no range could be guessed. After a successful guess they repeat the
    // signals UpdateLookupRange has sent.
    for (PageSignal signal : kLookupSignals)
        signal(this);
    RefreshGraphs(kGraphLookupMask);
    MarkDirty();
}

// which: 0 start, 1 end, 2 increment (°C, increments need no offset), 3 emissivity.
void UserCalibrationPageModel::SetLookupValue(int which, double value) {
    // While the automatic look-up is on, start, end and increment belong to the guess and edits to
    // them are dropped. The emissivity is not part of the guess and stays editable.
    if (which < 0 || which > 3 || (m_lookupAutoRange && which != 3))
        return;
    // SetLookup takes all four values together, so the current ones are gathered in °C and one is
    // replaced. Start and end are converted back to kelvin, but the increment is a difference and
    // a step of 1 °C equals 1 K.
    double v[] = {lookupStart(), lookupEnd(), lookupIncrement(), lookupEmissivity()};
    if (v[which] == value)
        return;
    v[which] = value;
    m_page->SetLookup(usercal::CelsiusToKelvin(v[0]), usercal::CelsiusToKelvin(v[1]), v[2], v[3]);
    // The emissivity has no entry in kLookupSignals, so index 3 must not reach the table.
    if (which == 3)
        emit lookupEmissivityChanged();
    else
        kLookupSignals[which](this);
    emit tempCoeffsChanged();
    RefreshGraphs(kGraphLookupMask);
    MarkDirty();
}

void UserCalibrationPageModel::setLookupStart(double value) {
    SetLookupValue(0, value);
}
void UserCalibrationPageModel::setLookupEnd(double value) {
    SetLookupValue(1, value);
}
void UserCalibrationPageModel::setLookupIncrement(double value) {
    SetLookupValue(2, value);
}
void UserCalibrationPageModel::setLookupEmissivity(double value) {
    SetLookupValue(3, value);
}

void UserCalibrationPageModel::setOrder(int value) {
    // Only orders 1 to 4 are accepted here, whereas the override order also takes -1 and -2.
    if (value < 1 || value > 4 || value == m_page->order)
        return;
    m_page->setPolyOrder(value);
    emit orderChanged();
    emit coeffsChanged();
    RefreshGraphs(kGraphFitMask);
    MarkDirty();
}

void UserCalibrationPageModel::setTempOrder(int value) {
    if (value < 1 || value > 6 || value == m_page->tempOrder)
        return;
    m_page->setTempPolyOrder(value);
    emit tempOrderChanged();
    emit tempCoeffsChanged();
    // A new temperature order leaves the counts by radiance fit alone, so only the two temperature
    // fits are redrawn.
    RefreshGraphs(kGraphTemperatureMask);
    MarkDirty();
}

void UserCalibrationPageModel::setOverrideCoeffs(bool value) {
    if (m_page->overrideCoeffs == value)
        return;
    m_page->overrideCoeffs = value;
    // An override order of 0 means none has been chosen yet. The first switch then adopts the
    // order of the page's own fit, which also gives the coefficient array its size. Later switches
    // keep the chosen order and the values entered.
    if (m_page->overrideOrder == 0)
        setOverrideOrder(m_page->order);
    emit overrideCoeffsChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setOverrideTempCoeffs(bool value) {
    if (m_page->overrideTempCoeffs == value)
        return;
    m_page->overrideTempCoeffs = value;
    // Works as for the radiance coefficients: an order of 0 is replaced by the fit's temperature
    // order, so that there are entries to edit.
    if (m_page->overrideTempOrder == 0)
        setOverrideTempOrder(m_page->tempOrder);
    emit overrideTempCoeffsChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setOverrideOrder(int value) {
    // The two negative orders are the linear forms that CountsFromRadiance inverts separately.
    // Zero is refused, so an order once chosen cannot return to the unset state through this
    // setter.
    const bool taken = value == -2 || value == -1 || (value >= 1 && value <= 4);
    if (!taken || value == m_page->overrideOrder)
        return;
    m_page->overrideOrder = value;
    // The array has to follow the order, because SetOverrideEntry ignores indexes beyond its size.
    // Entries that fit in the new size keep their values.
    Resize(m_page->overrideCoeffValues, tyx::CRCalFile::GetNumCoeffsForOrder(value));
    MarkDirty();
    emit overrideOrderChanged();
}

void UserCalibrationPageModel::setOverrideTempOrder(int value) {
    if (value < 1 || value > 6 || value == m_page->overrideTempOrder)
        return;
    m_page->overrideTempOrder = value;
    Resize(m_page->overrideTempCoeffValues, tyx::CRCalFile::GetNumCoeffsForOrder(value));
    emit overrideTempOrderChanged();
    MarkDirty();
}

void UserCalibrationPageModel::SetOverrideEntry(bool temperature, std::size_t k, double value) {
    tyx::TArray<double>& values = temperature ? m_page->overrideTempCoeffValues : m_page->overrideCoeffValues;
    const std::size_t entries = temperature ? std::size(kOverrideTempSignals) : std::size(kOverrideSignals);
    // Two limits apply: the signal table's length and the array's current size, which depends on
    // the order. The first protects the table and the second the values, so both tests must come
    // before values[k] is read.
    if (k >= entries || k >= values.size() || values[k] == value)
        return;
    values[k] = value;
    (temperature ? kOverrideTempSignals[k] : kOverrideSignals[k])(this);
    MarkDirty();
}

void UserCalibrationPageModel::EmitOverrideEntries(bool temperature) {
    // Signals the whole table, including entries beyond the current order, because a recalculation
    // may have changed any of them.
    if (temperature) {
        for (PageSignal signal : kOverrideTempSignals)
            signal(this);
    } else {
        for (PageSignal signal : kOverrideSignals)
            signal(this);
    }
}

void UserCalibrationPageModel::setBackgroundType(EBACKGROUND_TYPE value) {
    // An enum argument can carry a number that has no name, so the value is checked before it is
    // cast into the page.
    if (value != None && value != Value && value != File)
        return;
    // Compares with the cleaned-up getter, not the raw number. Setting None on a page whose stored
    // number is unknown therefore changes nothing.
    if (backgroundType() == value)
        return;
    m_page->backgroundType = tyx::CRCalFile::EBackgroundType(int(value));
    emit backgroundTypeChanged();
    MarkDirty();
}

void UserCalibrationPageModel::setBackgroundValue(double value) {
    if (m_page->backgroundValue == value)
        return;
    m_page->backgroundValue = value;
    emit backgroundValueChanged();
    MarkDirty();
}

// ---- invokables ---------------------------------------------------------------------------------

bool UserCalibrationPageModel::calculateOverrideCoeffs() {
    double r2 = 0.0;
    // The fit writes straight into the override values at the override order. If it fails, no
    // signal is sent and the dirty flag stays as it is.
    if (!m_page->CalcCoeffsForOrder(m_page->overrideOrder, m_page->overrideCoeffValues, r2))
        return false;
    EmitOverrideEntries(false);
    MarkDirty();
    return true;
}

bool UserCalibrationPageModel::calculateOverrideTempCoeffs() {
    double r2 = 0.0;
    if (!m_page->CalcTempCoeffsForOrder(m_page->overrideTempOrder, m_page->overrideTempCoeffValues, r2))
        return false;
    EmitOverrideEntries(true);
    MarkDirty();
    return true;
}

bool UserCalibrationPageModel::loadBackgroundFile(const QString& url) {
    UserCalibrationModel* model = refCal();
    usercal::SBackgroundFrame frame;
    // The tests run left to right: without a model the file is not read, and the calibration is
    // only touched once a frame has been read. Any failure returns before the first signal.
    if (!model || !usercal::ReadBackgroundFrame(url, frame) ||
        !usercal::StoreBackgroundFrame(model->cal(), unsigned(index()), frame))
        return false;
    emit backgroundTypeChanged();
    emit backgroundValueChanged();
    emit backgroundFileLoadedChanged();
    MarkDirty();
    return true;
}

void UserCalibrationPageModel::unloadBackgroundFile() {
    if (UserCalibrationModel* model = refCal())
        model->cal().ClearBackgroundFiles(unsigned(index()));
    emit backgroundFileLoadedChanged();
    MarkDirty();
}

// ---- look-up guess and checks -------------------------------------------------------------------

bool UserCalibrationPageModel::GuessLookupRange(double& start, double& end, double& increment) const {
    const tyx::CRCalFile::SCalPage& page = *m_page;
    // One point gives no span, so at least two enabled points are required. The outputs are left
    // untouched whenever this method returns false.
    if (page.enabledPointCount() < 2 || page.pointCount() == 0)
        return false;
    double lo = 0.0, hi = 0.0;
    unsigned seen = 0;
    for (unsigned i = 0; i < page.pointCount(); ++i) {
        const tyx::TSharedPtr<tyx::CRCalFile::SCalPoint> point = page.point(i);
        if (!point->enabled)
            continue;
        const double t = usercal::KelvinToCelsius(point->temperature);
        // The first enabled point sets both limits, since starting from 0 would wrongly pull 0 °C
        // into a range of, say, 50 to 90.
        lo = seen == 0 ? t : std::min(lo, t);
        hi = seen == 0 ? t : std::max(hi, t);
        ++seen;
    }
    if (seen < 2)
        return false;
    // Each end is widened by 10 degrees or a tenth of its own size, whichever is larger. Points at
    // 20 and 150 °C give 10 and 165, since a tenth of 150 is 15.
    lo -= std::max(10.0, 0.1 * std::fabs(lo));
    hi += std::max(10.0, 0.1 * std::fabs(hi));
    // The span is truncated to whole degrees first; spans past the 32-bit range are no
    // temperatures and are refused rather than wrapped.
    const double span = hi - lo;
    // Written as a negated comparison so that a NaN span is refused too. The limit is 2 to the
    // power of 31, the first value the conversion below cannot hold.
    if (!(span < 2147483648.0))
        return false;
    // Aims at about 200 steps but never goes finer than 1 degree. A range from -10 to 550 spans
    // 560 and gives 2.8, while 10 to 165 would give 0.775 and is raised to 1.
    double step = double(std::int32_t(span)) / 200.0;
    if (!(step > 1.0))
        step = 1.0;
    start = lo;
    end = hi;
    increment = step;
    return true;
}

bool UserCalibrationPageModel::UpdateLookupRange() {
    double start = 0.0, end = 0.0, increment = 0.0;
    // With a manual look-up, or too few points for a guess, the page stays as it is and false
    // tells the caller so. Redrawing the graphs and marking the model dirty are left to the
    // caller.
    if (!m_lookupAutoRange || !GuessLookupRange(start, end, increment))
        return false;
    m_page->SetLookup(usercal::CelsiusToKelvin(start), usercal::CelsiusToKelvin(end), increment,
                      m_page->lookupEmissivity);
    for (PageSignal signal : kLookupSignals)
        signal(this);
    emit tempCoeffsChanged();
    return true;
}

void UserCalibrationPageModel::UpdateRange() {
    // Manual limits do not follow the points, so only a page with an automatic range has anything
    // to announce.
    if (m_page->autoRange)
        EmitRanges();
}

bool UserCalibrationPageModel::LookupTemperature(double radiance, double& temperature) const {
    const tyx::CRCalFile::SCalPage& page = *m_page;
    // The two arrays are read as pairs, radiance against temperature, and the result comes back in
    // °C. An empty look-up is passed on with a count of 0.
    return tyx::reduce::ToTemperatureLookup(temperature, radiance, page.lookupRadiance.begin(),
                                            page.lookupTemperature.begin(), LookupCount(page), true, 1.0,
                                            tyx::eTempCelsius);
}

// Orders -1, -2 and 1 invert the fit directly and need two coefficients; a page with fewer
// cannot convert. Other orders use the page's fit of counts by radiance.
bool UserCalibrationPageModel::CountsFromRadiance(double radiance, double& counts) const {
    const tyx::CRCalFile::SCalPage& page = *m_page;
    // A factor that is not marked valid counts as 1.0, which leaves the radiance unscaled.
    const double tp = page.tpFactValid ? page.tpFact : 1.0;
    const double bg = page.backgroundValue;
    const int order = page.GetPolyOrder();
    tyx::TArray<double> c;
    page.GetCoefficients(c);
    if (order == -1 || order == -2 || order == 1) {
        if (c.size() < 2)
            return false;
        // The linear forms differ in where the factor and the background enter. Take factor 0.5,
        // background 100, coefficients 2 and 0.01, and radiance 7. Order -1 scales only the slope
        // part: 100 + (5 / 0.5) / 0.01 = 1100. Order -2 scales the whole line: 100 + (14 - 2) /
        // 0.01 = 1300. Order 1 does the same without the background: 1200.
        counts = order == -1   ? bg + ((radiance - c[0]) / tp) / c[1]
                 : order == -2 ? bg + (radiance / tp - c[0]) / c[1]
                               : (radiance / tp - c[0]) / c[1];
        return true;
    }
    tyx::TArray<double> reverse;
    // Higher orders are not solved for counts. A separate polynomial, already fitted the other way
    // round, is evaluated at the radiance, and neither factor nor background is applied here.
    if (!page.GetReverseCoefficients(reverse))
        return false;
    counts = tyx::PolyValue(radiance, reverse);
    return true;
}

bool UserCalibrationPageModel::CheckCounts(double counts, double& radiance, double& temperature) const {
    const tyx::CRCalFile::SCalPage& page = *m_page;
    // A polynomial of order n needs n + 1 points, so order 2 asks for three. The negative orders
    // give 0 or less and set no minimum here; without the max, order -2 would turn into a huge
    // unsigned number and refuse every page.
    if (page.enabledPointCount() < unsigned(std::max(0, page.order + 1)))
        return false;
    const double tp = page.tpFactValid ? page.tpFact : 1.0;
    tyx::TArray<double> c;
    page.GetCoefficients(c);
    const double r = tyx::reduce::ToRadiance(counts, c, page.GetPolyOrder(), page.backgroundValue, tp);
    // NaN is the sign that the counts have no radiance, and it must not reach the look-up or the
    // outputs.
    if (std::isnan(r))
        return false;
    double t = 0.0;
    const bool converted = LookupTemperature(r, t);
    // Both outputs are written even if the look-up failed, so they count only when the result is
    // true. The setters above rely on that result before storing anything.
    radiance = r;
    temperature = t;
    return converted;
}

bool UserCalibrationPageModel::CheckRadiance(double radiance, double& counts, double& temperature) const {
    const tyx::CRCalFile::SCalPage& page = *m_page;
    if (page.enabledPointCount() < unsigned(std::max(0, page.order + 1)))
        return false;
    double c = 0.0, t = 0.0;
    // The counts come first, since without them the check fails and the outputs stay untouched.
    // After that the result depends on the look-up alone.
    if (!CountsFromRadiance(radiance, c))
        return false;
    const bool converted = LookupTemperature(radiance, t);
    counts = c;
    temperature = t;
    return converted;
}

bool UserCalibrationPageModel::CheckTemperature(double temperature, double& counts, double& radiance) const {
    const tyx::CRCalFile::SCalPage& page = *m_page;
    if (page.enabledPointCount() < unsigned(std::max(0, page.order + 1)))
        return false;
    double r = 0.0, c = 0.0;
    // Goes from temperature to radiance through the look-up and then from radiance to counts, so r
    // must be filled before CountsFromRadiance reads it; the order of the two tests ensures this.
    // Unlike the other two checks, the outputs are written only when both steps succeed.
    if (!tyx::reduce::ToRadianceLookup(r, temperature, page.lookupRadiance.begin(),
                                       page.lookupTemperature.begin(), LookupCount(page), true, 1.0,
                                       tyx::eTempCelsius) ||
        !CountsFromRadiance(r, c))
        return false;
    counts = c;
    radiance = r;
    return true;
}
