// The conversion context: NUC, bad pixels, abatement and the conversion of counts through the
// calibration model and the radiometric equation.
#include "tyx/reduce/ConvertContext.h"

#include "tyx/CpuFeatures.h"
#include "tyx/SampleType.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include "NucCorrection.h"
#include "TypedDispatch.h"
#include "UserCalibration.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tyx::reduce {

using detail::DispatchScalar;
using detail::StoreSample;

namespace {

constexpr double kOutOfRangeValue = std::numeric_limits<double>::quiet_NaN();
// Emissivity and transmissions are kept at or above this so that the inverse of the
// radiometric equation never divides by zero.
constexpr double kMinFactor = 1e-4;

enum EKind { KindNone, KindRadiance, KindTemperature, KindObjectSignal, KindCounts };

bool IsUserUnit(EUnit u) {
    return u == unitRadianceUser || u == unitTemperatureUser;
}
bool IsFactoryUnit(EUnit u) {
    return u == unitRadianceFactory || u == unitTemperatureFactory;
}
bool IsTemperatureUnit(EUnit u) {
    return u == unitTemperatureUser || u == unitTemperatureFactory;
}

EKind KindOf(EUnit u) {
    switch (u) {
    case unitRadianceUser:
    case unitRadianceFactory:
        return KindRadiance;
    case unitTemperatureUser:
    case unitTemperatureFactory:
        return KindTemperature;
    case unitObjectSignal:
        return KindObjectSignal;
    case unitCounts:
        return KindCounts;
    default:
        return KindNone;
    }
}

double KelvinToScale(double k, ETempType s) {
    switch (s) {
    case eTempCelsius:
        return k - 273.15;
    case eTempFahrenheit:
        return k * 1.8 - 459.67;
    case eTempRankine:
        return k * 1.8;
    default:
        return k;
    }
}

double ScaleToKelvin(double v, ETempType s) {
    switch (s) {
    case eTempCelsius:
        return v + 273.15;
    case eTempFahrenheit:
        return (v + 459.67) / 1.8;
    case eTempRankine:
        return v / 1.8;
    default:
        return v;
    }
}

// Sample types whose every value indexes a look-up table of 65536 entries at most.
template <class T>
constexpr bool kTableType = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t> ||
                            std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>;

template <class T> constexpr int TableBase() {
    return std::is_signed_v<T> ? -int(std::numeric_limits<T>::min()) : 0;
}

// The least and greatest table entry (sample plus TableBase) of samples begin to end - 1 (begin <
// end). Unsigned 16-bit samples are compared as signed ones with the top bit flipped, which keeps
// their order and which SSE2 compares eight at a time.
template <class T>
void EntryRange(const T* __restrict samples, std::uint32_t begin, std::uint32_t end, int& lo, int& hi) {
    if constexpr (std::is_same_v<T, std::uint16_t>) {
        std::int16_t least = std::numeric_limits<std::int16_t>::max();
        std::int16_t most = std::numeric_limits<std::int16_t>::min();
        for (std::uint32_t i = begin; i < end; ++i) {
            const std::int16_t v = std::int16_t(samples[i] ^ 0x8000u);
            least = v < least ? v : least;
            most = v > most ? v : most;
        }
        lo = int(std::uint16_t(least) ^ 0x8000u);
        hi = int(std::uint16_t(most) ^ 0x8000u);
    } else {
        T least = std::numeric_limits<T>::max(), most = std::numeric_limits<T>::min();
        for (std::uint32_t i = begin; i < end; ++i) {
            least = samples[i] < least ? samples[i] : least;
            most = samples[i] > most ? samples[i] : most;
        }
        lo = int(least) + TableBase<T>();
        hi = int(most) + TableBase<T>();
    }
}

// The extremes of unsigned 16-bit samples taken sixteen at a time, by EntryRange's rule (the
// top bit flipped, compared as signed), so that the look-up finds them while the samples it
// has just read are at hand.
class CSixteenRange {
public:
    void Take(const std::uint16_t* line) {
#if defined(__SSE2__)
        Take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line)),
             _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 8)));
#else
        for (int k = 0; k < 16; ++k) {
            m_least = std::min(m_least, line[k]);
            m_most = std::max(m_most, line[k]);
        }
#endif
    }

#if defined(__SSE2__)
    // The same for the sixteen samples already loaded, the first eight in low and the rest in high.
    void Take(__m128i low, __m128i high) {
        const __m128i flip = _mm_set1_epi16(std::int16_t(0x8000));
        const __m128i a = _mm_xor_si128(low, flip);
        const __m128i b = _mm_xor_si128(high, flip);
        m_least = _mm_min_epi16(m_least, _mm_min_epi16(a, b));
        m_most = _mm_max_epi16(m_most, _mm_max_epi16(a, b));
    }
#endif

    // Widens lo and hi (entries, as EntryRange gives them) to the samples taken.
    void Into(int& lo, int& hi) const {
#if defined(__SSE2__)
        alignas(16) std::int16_t least[8], most[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(least), m_least);
        _mm_store_si128(reinterpret_cast<__m128i*>(most), m_most);
        for (int k = 0; k < 8; ++k) {
            lo = std::min(lo, int(std::uint16_t(least[k]) ^ 0x8000u));
            hi = std::max(hi, int(std::uint16_t(most[k]) ^ 0x8000u));
        }
#else
        lo = std::min(lo, int(m_least));
        hi = std::max(hi, int(m_most));
#endif
    }

private:
#if defined(__SSE2__)
    __m128i m_least = _mm_set1_epi16(std::numeric_limits<std::int16_t>::max());
    __m128i m_most = _mm_set1_epi16(std::numeric_limits<std::int16_t>::min());
#else
    std::uint16_t m_least = std::numeric_limits<std::uint16_t>::max(), m_most = 0;
#endif
};

// Whether the look-up of 16-bit samples takes its lines with AVX2 (LookUpLinesAvx2), where the
// processor has it.
std::atomic<bool>& WideLookUpsFlag() noexcept {
    static std::atomic<bool> flag{HasAvx2()};
    return flag;
}

// A cache line of values per line of sixteen 16-bit samples, from i for as long as a line and the
// ahead samples after it (whose values' lines it fetches) lie before end; returns where it stopped,
// and the caller takes the rest. The values of each line are read from entry by their samples one load at a
// time, put together in registers and stored in two stores of eight, so that the memory ports are left to the
// look-ups' loads and, with kCount, to the counts, which go as in the plain loop: sample j of every four into
// table (j & 1) of counts. The samples are loaded once: the range takes the same registers the look-ups take
// their positions from. Bytes are moved, never converted: each value is bit for bit its entry. With kMark,
// the line's sixteen mark bytes (MarkOf) go to marked from the values in the registers, by the same ordered
// comparisons.
#if defined(__x86_64__)
template <bool kCount, bool kMark>
[[gnu::target("avx2")]] std::size_t
LookUpLinesAvx2(const std::uint16_t* __restrict samples, const float* __restrict entry, float* __restrict out,
                std::uint32_t* __restrict counts, std::uint8_t* __restrict marked,
                const CConvertContext::SMarkAlong* marks, std::size_t i, std::size_t end, std::size_t ahead,
                CSixteenRange& range) {
    constexpr std::size_t kLine = 16;
    // A copy of the range that the stores cannot alias, which stays in registers.
    CSixteenRange lines = range;
    [[maybe_unused]] __m128 above = _mm_setzero_ps(), below = _mm_setzero_ps();
    [[maybe_unused]] __m128i aboveBit = _mm_setzero_si128(), belowBit = _mm_setzero_si128();
    if constexpr (kMark) {
        above = _mm_set1_ps(marks->above);
        below = _mm_set1_ps(marks->below);
        aboveBit = _mm_set1_epi8(char(marks->aboveBit));
        belowBit = _mm_set1_epi8(char(marks->belowBit));
    }
    for (; i + kLine + ahead <= end; i += kLine) {
        __builtin_prefetch(out + i + ahead, 1);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 8));
        lines.Take(low, high);
        const std::uint64_t fours[4] = {
            std::uint64_t(_mm_cvtsi128_si64(low)), std::uint64_t(_mm_extract_epi64(low, 1)),
            std::uint64_t(_mm_cvtsi128_si64(high)), std::uint64_t(_mm_extract_epi64(high, 1))};
        __m128 quads[4];
        for (int j = 0; j < 4; ++j) {
            const std::uint64_t four = fours[j];
            const std::size_t s0 = four & 0xFFFFu, s1 = (four >> 16) & 0xFFFFu, s2 = (four >> 32) & 0xFFFFu,
                              s3 = four >> 48;
            __m128 quad = _mm_load_ss(entry + s0);
            quad = _mm_insert_ps(quad, _mm_load_ss(entry + s1), 0x10);
            quad = _mm_insert_ps(quad, _mm_load_ss(entry + s2), 0x20);
            quad = _mm_insert_ps(quad, _mm_load_ss(entry + s3), 0x30);
            quads[j] = quad;
            if constexpr (kCount) {
                ++counts[s0];
                ++counts[65536 + s1];
                ++counts[s2];
                ++counts[65536 + s3];
            }
        }
        _mm256_storeu_ps(out + i, _mm256_set_m128(quads[1], quads[0]));
        _mm256_storeu_ps(out + i + 8, _mm256_set_m128(quads[3], quads[2]));
        if constexpr (kMark) {
            // The comparisons' lane masks narrowed to bytes in the samples' order by saturating
            // packs (all ones stays all ones); above wins over below.
            __m128i over[4], under[4];
            for (int j = 0; j < 4; ++j) {
                over[j] = _mm_castps_si128(_mm_cmp_ps(quads[j], above, _CMP_GT_OQ));
                under[j] = _mm_castps_si128(_mm_cmp_ps(quads[j], below, _CMP_LT_OQ));
            }
            const __m128i a =
                _mm_packs_epi16(_mm_packs_epi32(over[0], over[1]), _mm_packs_epi32(over[2], over[3]));
            const __m128i b =
                _mm_packs_epi16(_mm_packs_epi32(under[0], under[1]), _mm_packs_epi32(under[2], under[3]));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(marked + i),
                _mm_or_si128(_mm_and_si128(a, aboveBit), _mm_andnot_si128(a, _mm_and_si128(b, belowBit))));
        }
    }
    range = lines;
    return i;
}
#endif

// The mark of one value by the marks along: aboveBit where it is greater than above, else belowBit
// where it is less than below; NaN compares false either way.
inline std::uint8_t MarkOf(const CConvertContext::SMarkAlong& marks, float v) {
    return v > marks.above ? marks.aboveBit : v < marks.below ? marks.belowBit : std::uint8_t(0);
}

// Whether two values read the same in fixed notation with six decimals (std::to_string).
bool SameToSixDecimals(double a, double b) {
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b))
        return true;
    // Enough for the widest double in that notation.
    char ta[400], tb[400];
    std::snprintf(ta, sizeof ta, "%f", a);
    std::snprintf(tb, sizeof tb, "%f", b);
    return std::strcmp(ta, tb) == 0;
}

} // namespace

// ---- per-value conversion ------------------------------------------------------------------

namespace {

struct SConverter {
    const IConversionModel* model = nullptr;
    EKind kind = KindNone;
    ETempType scale = eTempKelvin;
    double a = 0.0, b = 1.0;
    double countsLo = -std::numeric_limits<double>::infinity();
    double countsHi = std::numeric_limits<double>::infinity();
    double adMax = std::numeric_limits<double>::infinity();
    unsigned preset = 0;
    bool scaleOnly = false; // a temperature source shown in another scale
    ETempType baseScale = eTempKelvin;

    std::uint8_t Status(double counts) const {
        if (scaleOnly)
            return 0;
        std::uint8_t s = 0;
        if (counts < countsLo || counts <= 0.0)
            s |= kStatusUnderRange;
        if (counts > countsHi || counts >= adMax)
            s |= kStatusOverRange;
        return s;
    }
    double Forward(double counts) const {
        if (scaleOnly)
            return KelvinToScale(ScaleToKelvin(counts, baseScale), scale);
        const double detector = model->CountsToRadiance(preset, counts);
        const double object = (detector - a) / b;
        switch (kind) {
        case KindRadiance:
            return object;
        case KindTemperature:
            return KelvinToScale(model->RadianceToTemperature(preset, object), scale);
        case KindObjectSignal:
            return model->RadianceToCounts(preset, object);
        default:
            return counts;
        }
    }
    double Backward(double value) const {
        if (scaleOnly)
            return KelvinToScale(ScaleToKelvin(value, scale), baseScale);
        double object = value;
        switch (kind) {
        case KindRadiance:
            break;
        case KindTemperature:
            object = model->TemperatureToRadiance(preset, ScaleToKelvin(value, scale));
            break;
        case KindObjectSignal:
            object = model->CountsToRadiance(preset, value);
            break;
        default:
            return value;
        }
        return model->RadianceToCounts(preset, a + b * object);
    }
};

} // namespace

struct CConvertContext::SData {
    TSharedPtr<IConversionModel> injected;
    TSharedPtr<IConversionModel> userModel;
    TSharedPtr<IConversionModel> factoryModel;
    // The user calibration's signature the user model was built from, and the one of the frame
    // in hand (kept so that its storage is reused).
    std::string userSignature, userScratch;
    // What the factory model was built from: the valid calibration record of each preset (a
    // copy) and the band; nothing before the first Update.
    bool factoryKnown = false;
    bool factoryHave[kPresetCount] = {};
    CFeldrixFactoryCalReduceObject factoryCals[kPresetCount];
    // Likewise the polynomial calibrations with their R, B, F constants, used where no preset
    // has a Planck-model record.
    bool polynomialHave[kPresetCount] = {};
    CTarnbeckFactoryCalReduceObject polynomialCals[kPresetCount];
    double factoryBandLow = 0.0, factoryBandHigh = 0.0;
    bool haveSource = false;
    EUnit baseUnit = unitCounts;
    ETempType baseScale = eTempKelvin;
    std::int32_t adBits = 0;
    double bandLow = 8.0, bandHigh = 14.0;
    bool updated = false;
    bool ready = false;
    // The pixel count of the last whole frame corrected or converted: the bound of the index
    // calls that are not given the frame's size.
    std::uint32_t lastFrame = 0;
    // The table every value of the last whole-frame conversion without a preset map was read
    // from by its 16-bit unsigned sample, or null when that conversion took another road.
    const float* frameValues = nullptr;
    // Where the look-ups of 16-bit unsigned samples count them (CountSamplesAlong), and whether the
    // last whole-frame conversion counted every sample there.
    const CConvertContext::SCountAlong* countAlong = nullptr;
    bool countedAlong = false;
    // How the look-ups of 16-bit unsigned samples mark their values (MarkValuesAlong), and whether
    // the last whole-frame conversion marked every value of its frame.
    const CConvertContext::SMarkAlong* markAlong = nullptr;
    bool markedAlong = false;
    // Whether the last whole-frame conversion's look-ups wrote status and no byte of it that
    // excludes its pixel.
    bool excludesNone = false;
    bool flagged[kPresetCount] = {};

    bool applyNUC = true, applyBP = true, clamp = false;
    double clampMin = 0.0, clampMax = 65535.0;
    TSharedPtr<CCorrectionReduceObject> corrections[kPresetCount];

    CObjectParametersReduceObject frameParams;
    CObjectParametersReduceObject activeParams;
    bool haveFrameParams = false;

    CAbateCfgReduceObject abate = CAbateCfgReduceObject::Default();

    // The radiometric equation per preset: L_detector = a + b · L_object.
    struct SScene {
        bool valid = false;
        double a = 0.0, b = 1.0;
    } scene[kPresetCount];

    // Whole-frame look-up tables per preset for the small integer types.
    struct STable {
        bool valid = false;
        EDataType type = DataTypeError;
        std::vector<float> values;
        std::vector<std::uint8_t> status;
        // The entries at which the status differs from the entry before, rising: status is the
        // same over every entry from one edge up to the next.
        std::vector<int> statusEdges;

        // Whether every entry from lo to hi has the same status.
        bool SameStatus(int lo, int hi) const {
            const auto next = std::upper_bound(statusEdges.begin(), statusEdges.end(), lo);
            return next == statusEdges.end() || *next > hi;
        }
    } tables[kPresetCount];

    void Invalidate() {
        for (auto& s : scene)
            s.valid = false;
        for (auto& t : tables)
            t.valid = false;
    }

    // The factory model of the valid calibration records cals (null: none for that preset)
    // over the band in force, and the copies that tell whether a later frame's records differ.
    void RebuildFactoryModel(const CFeldrixFactoryCalReduceObject* const (&cals)[kPresetCount],
                             const CTarnbeckFactoryCalReduceObject* const (&polynomials)[kPresetCount]) {
        TSharedPtr<CPlanckConversionModel> model(new CPlanckConversionModel);
        bool any = false;
        for (unsigned p = 0; p < kPresetCount; ++p) {
            const CFeldrixFactoryCalReduceObject* cal = cals[p];
            factoryHave[p] = cal != nullptr;
            if (!cal)
                continue;
            factoryCals[p] = *cal;
            // A straight line from counts to radiance over the band.
            const CPlanckConversionModel::SPreset pr{
                true,
                CPlanckConversionModel::FitPolynomial,
                {cal->offset, cal->gain},
                0.0,
                bandLow,
                bandHigh,
                {double(cal->countsMin), double(cal->countsMax), double(cal->tempMin), double(cal->tempMax)}};
            any = model->SetPreset(p, pr) || any;
        }
        factoryBandLow = bandLow;
        factoryBandHigh = bandHigh;
        factoryKnown = true;
        factoryModel = any ? TSharedPtr<IConversionModel>(model) : TSharedPtr<IConversionModel>();
        TSharedPtr<CRbfConversionModel> polynomialModel(new CRbfConversionModel);
        bool anyPolynomial = false;
        for (unsigned p = 0; p < kPresetCount; ++p) {
            const CTarnbeckFactoryCalReduceObject* cal = polynomials[p];
            polynomialHave[p] = cal != nullptr;
            if (!cal)
                continue;
            polynomialCals[p] = *cal;
            // Counts to radiance by the calibration's polynomial of its order; its range in
            // degrees Celsius.
            CRbfConversionModel::SPreset pr;
            pr.valid = true;
            const int order = std::clamp(cal->polyOrder, 1, 6);
            pr.coeffs.assign(cal->coeffs, cal->coeffs + order + 1);
            pr.background = cal->bgValue;
            pr.r = cal->r;
            pr.b = cal->b;
            pr.f = cal->f;
            pr.range = {double(cal->cmin), double(cal->cmax), double(cal->tmin) + 273.15,
                        double(cal->tmax) + 273.15};
            anyPolynomial = polynomialModel->SetPreset(p, pr) || anyPolynomial;
        }
        if (!any && anyPolynomial)
            factoryModel = polynomialModel;
        Invalidate();
    }

    // The calibration models of the records, rebuilt only when the records changed.
    void RefreshModels(const CReduceObjectArray& objects) {
        {
            const CRCalReduceObject* record = UserCalibration(objects, userScratch);
            if (userScratch != userSignature) {
                userSignature.swap(userScratch);
                userModel = record ? BuildUserModel(*record) : TSharedPtr<IConversionModel>();
                Invalidate();
            }
        }
        {
            // The factory model stands while each preset has the same valid record (by its fields)
            // and the band reads the same to six decimals.
            const CFeldrixFactoryCalReduceObject* cals[kPresetCount];
            bool same = factoryKnown && SameToSixDecimals(bandLow, factoryBandLow) &&
                        SameToSixDecimals(bandHigh, factoryBandHigh);
            for (unsigned p = 0; p < kPresetCount; ++p) {
                const auto* cal = objects.FindObjectByType<CFeldrixFactoryCalReduceObject>(int(p));
                if (cal && !cal->valid)
                    cal = nullptr;
                cals[p] = cal;
                same = same && bool(cal) == factoryHave[p] && (!cal || SameFields(*cal, factoryCals[p]));
            }
            const CTarnbeckFactoryCalReduceObject* polynomials[kPresetCount];
            for (unsigned p = 0; p < kPresetCount; ++p) {
                const auto* cal = objects.FindObjectByType<CTarnbeckFactoryCalReduceObject>(int(p));
                if (cal && !cal->valid)
                    cal = nullptr;
                polynomials[p] = cal;
                same =
                    same && bool(cal) == polynomialHave[p] && (!cal || SameFields(*cal, polynomialCals[p]));
            }
            if (!same)
                RebuildFactoryModel(cals, polynomials);
        }
    }

    // The atmospheric transmission: the given estimate, or one computed from distance and
    // humidity (a water-vapour extinction that grows with the relative humidity).
    static double AtmosphericTransmission(const CObjectParametersReduceObject& op) {
        if (op.estAtmTrans > 0.0f)
            return std::min(1.0, double(op.estAtmTrans));
        const double rh = std::clamp(double(op.relativeHumidity), 0.0, 1.0);
        const double distance = std::max(0.0, double(op.distance));
        return std::exp(-distance * (0.2e-3 + 1.8e-3 * rh));
    }

    // The converter of a preset for a unit; false when that preset cannot be converted.
    bool MakeConverter(unsigned preset, EUnit unit, ETempType outScale, SConverter& conv) {
        conv = SConverter();
        conv.scale = outScale;
        conv.kind = KindOf(unit);
        conv.preset = preset;
        if (preset >= kPresetCount)
            return false;
        if (baseUnit != unitCounts) {
            if (!IsTemperatureUnit(baseUnit) || !IsTemperatureUnit(unit))
                return false;
            conv.scaleOnly = true;
            conv.baseScale = baseScale;
            return true;
        }
        IConversionModel* model = Model(unit);
        if (!model || !model->HasPreset(preset) || conv.kind == KindNone || conv.kind == KindCounts)
            return false;
        conv.model = model;
        SConversionRange range;
        if (model->Range(preset, range)) {
            conv.countsLo = range.countsMin;
            conv.countsHi = range.countsMax;
        }
        if (adBits > 0 && adBits < 63)
            conv.adMax = std::ldexp(1.0, adBits) - 1.0;
        SScene& sc = scene[preset];
        if (!sc.valid) {
            const CObjectParametersReduceObject& op = activeParams;
            const double e = std::clamp(double(op.emissivity), kMinFactor, 1.0);
            const double ta = std::clamp(AtmosphericTransmission(op), kMinFactor, 1.0);
            const double to = std::clamp(double(op.extOpticsTrans), kMinFactor, 1.0);
            const double lRefl = model->TemperatureToRadiance(preset, op.reflectedTemp);
            const double lAtm = model->TemperatureToRadiance(preset, op.atmosphereTemp);
            const double lExt = model->TemperatureToRadiance(preset, op.extOpticsTemp);
            sc.b = to * ta * e;
            sc.a = to * ta * (1.0 - e) * lRefl + to * (1.0 - ta) * lAtm + (1.0 - to) * lExt;
            if (!std::isfinite(sc.a))
                sc.a = 0.0;
            sc.valid = true;
        }
        conv.a = sc.a;
        conv.b = sc.b;
        return true;
    }

    // The model of the output unit.
    IConversionModel* Model(EUnit unit) const {
        if (injected)
            return injected.get();
        if (IsUserUnit(unit))
            return userModel.get();
        if (IsFactoryUnit(unit))
            return factoryModel.get();
        if (unit == unitObjectSignal)
            return userModel ? userModel.get() : factoryModel.get();
        return nullptr;
    }
};

CConvertContext::CConvertContext() : m_d(new SData) {}
CConvertContext::~CConvertContext() = default;

void CConvertContext::setReduceObjs(CReduceObjectArray* objects) {
    m_objects = objects;
    m_d->updated = false;
    m_d->ready = false;
}

void CConvertContext::SetModel(TSharedPtr<IConversionModel> model) {
    m_d->injected = model;
    m_d->Invalidate();
    m_d->ready = false;
}

TSharedPtr<IConversionModel> CConvertContext::GetModel() const {
    return m_d->injected;
}

bool CConvertContext::SetUnit(EUnit unit, ETempType scale) {
    const bool known = (unit >= unitCounts && unit <= unitTemperatureFactory) ||
                       (unit >= unitRedChannel && unit <= unitRGBAverage);
    if (!known || static_cast<std::uint32_t>(scale) > 3)
        return false;
    if (unit != m_unit || scale != m_scale) {
        m_unit = unit;
        m_scale = scale;
        m_d->Invalidate();
        m_d->ready = false;
    }
    return true;
}

bool CConvertContext::GetUnits(TArray<EUnit>& units) {
    if (!m_objects)
        return false;
    auto source = m_objects->GetSourceInfo(false);
    if (!source)
        return false;
    if (!m_d->updated) {
        bool none[kPresetCount] = {};
        Update(none, kPresetCount, 0);
    } else {
        // Records replaced since the last update (a calibration chosen between two frames)
        // decide the units offered now.
        m_d->RefreshModels(*m_objects);
    }
    auto add = [&](EUnit u) {
        if (u == source->unit)
            return;
        for (const EUnit& have : units)
            if (have == u)
                return;
        units.push_back(u);
    };
    if (source->unit == unitCounts) {
        const bool user = m_d->injected || m_d->userModel;
        const bool factory = m_d->injected || m_d->factoryModel;
        if (user) {
            add(unitRadianceUser);
            add(unitTemperatureUser);
        }
        if (factory) {
            add(unitRadianceFactory);
            add(unitTemperatureFactory);
        }
        if (user || factory)
            add(unitObjectSignal);
    }
    // A temperature source shows in its own unit, in any scale: no further unit.
    return true;
}

bool CConvertContext::Update(const bool* presets, unsigned count, unsigned /*flags*/) {
    SData& d = *m_d;
    d.updated = false;
    d.ready = false;
    if (!m_objects)
        return false;
    auto source = m_objects->GetSourceInfo(false);
    if (!source)
        return false;
    d.haveSource = true;
    // The status tables hold the A/D limits, the tables the base unit.
    if (d.baseUnit != source->unit || d.baseScale != source->temperatureType || d.adBits != source->adBits)
        d.Invalidate();
    d.baseUnit = source->unit;
    d.baseScale = source->temperatureType;
    d.adBits = source->adBits;
    if (source->bandpassValid && source->bandpassStart > 0.0 && source->bandpassEnd > source->bandpassStart) {
        d.bandLow = source->bandpassStart;
        d.bandHigh = source->bandpassEnd;
    }

    bool first = true;
    for (unsigned p = 0; p < kPresetCount; ++p) {
        d.flagged[p] = presets && p < count && presets[p];
        if (d.flagged[p] && first) {
            m_current = static_cast<unsigned char>(p);
            first = false;
        }
    }

    // Corrections.
    if (auto cfg = m_objects->GetCorrectionCfg(false)) {
        d.applyNUC = cfg->applyNUC;
        d.applyBP = cfg->applyBP;
        d.clamp = cfg->clamp;
        d.clampMin = cfg->clampMin;
        d.clampMax = cfg->clampMax;
    } else {
        d.applyNUC = d.applyBP = true;
        d.clamp = false;
    }
    for (unsigned p = 0; p < kPresetCount; ++p) {
        TSharedPtr<CCorrectionReduceObject> c =
            m_objects->GetCorrection(static_cast<unsigned char>(p), false);
        // A correction whose tables do not match its geometry is not applied.
        if (c && !c->Validate())
            c.reset();
        d.corrections[p] = c;
    }
    // Corrections change the bad-pixel bits of the tables' users, not the tables themselves.

    // Object parameters: the frame's own are in force after every Update.
    const CObjectParametersReduceObject* op = m_objects->FindObjectParameters();
    d.haveFrameParams = op != nullptr;
    d.frameParams = op ? *op : CObjectParametersReduceObject();
    if (!d.activeParams.Equals(d.frameParams)) {
        d.activeParams = d.frameParams;
        d.Invalidate();
    }

    // Abatement.
    if (auto abate = m_objects->GetAbateCfg(false))
        d.abate = *abate;
    else
        d.abate = CAbateCfgReduceObject::Default();

    d.RefreshModels(*m_objects);

    d.updated = true;
    if (!needToConvert()) {
        d.ready = true;
        return true;
    }
    const EKind kind = KindOf(m_unit);
    if (d.baseUnit != unitCounts) {
        // Only another scale of a temperature source converts.
        d.ready = IsTemperatureUnit(d.baseUnit) && IsTemperatureUnit(m_unit);
        return d.ready;
    }
    IConversionModel* model = d.Model(m_unit);
    if (!model || kind == KindNone || kind == KindCounts)
        return false;
    for (unsigned p = 0; p < kPresetCount; ++p)
        if (d.flagged[p] && !model->HasPreset(p))
            return false;
    d.ready = true;
    return true;
}

bool CConvertContext::needToApplyNUC() const {
    const SData& d = *m_d;
    if (!d.updated)
        return false;
    const auto& c = d.corrections[m_current];
    if (!c)
        return false;
    return (d.applyNUC && c->hasNUC()) || (d.applyBP && c->hasBadPixels());
}

const float* CConvertContext::frameValuesByCount() const {
    return m_d->frameValues;
}

void CConvertContext::CountSamplesAlong(const SCountAlong* along) {
    m_d->countAlong = along;
}

bool CConvertContext::samplesCountedAlong() const {
    return m_d->countedAlong;
}

void CConvertContext::MarkValuesAlong(const SMarkAlong* marks) {
    m_d->markAlong = marks;
}

bool CConvertContext::valuesMarkedAlong() const {
    return m_d->markedAlong;
}

bool CConvertContext::statusExcludesNone() const {
    return m_d->excludesNone;
}

void CConvertContext::SetWideLookUps(bool on) noexcept {
    WideLookUpsFlag().store(on && HasAvx2(), std::memory_order_relaxed);
}

bool CConvertContext::needToConvert() const {
    const SData& d = *m_d;
    if (!d.updated || m_unit == unitError)
        return false;
    if (m_unit == d.baseUnit)
        return IsTemperatureUnit(m_unit) && m_scale != d.baseScale;
    // Colour channels are views of RGB data, not conversions.
    return KindOf(m_unit) != KindNone;
}

// ---- NUC and bad pixels --------------------------------------------------------------------

bool CConvertContext::ApplyNUC(const STypedData& in, const STypedData& out, std::uint32_t count) {
    return ApplyNUC(in, out, count, m_current);
}

bool CConvertContext::ApplyNUC(const STypedData& in, const STypedData& out, std::uint32_t count,
                               unsigned char preset) {
    SData& d = *m_d;
    if (!in.valid() || !out.valid() || in.type != out.type || preset >= kPresetCount)
        return false;
    const auto& c = d.corrections[preset];
    const bool nuc = c && d.applyNUC && c->hasNUC();
    const bool bp = c && d.applyBP && c->hasBadPixels();
    if ((nuc || bp) && std::uint32_t(c->width) * c->height != count)
        return false;
    d.lastFrame = count;
    return DispatchScalar(in.type, [&](auto zero) {
        using T = decltype(zero);
        const T* src = in.as<const T>();
        T* dst = out.as<T>();
        if (nuc) {
            detail::CorrectGainOffset(src, count, c->gain(), c->offset(), d.clamp, d.clampMin, d.clampMax,
                                      [&](std::uint32_t i, double v) { dst[i] = StoreSample<T>(v); });
        } else if (dst != src) {
            std::memmove(dst, src, std::size_t(count) * sizeof(T));
        }
        if (bp)
            detail::SubstituteBadPixels(dst, count, c->badPixelMap(), c->substitutions());
    });
}

// ---- frame conversion ---------------------------------------------------------------------

namespace {

// Writes value and status of one pixel.
inline void Put(float* out, std::uint8_t* status, std::uint32_t i, double v, std::uint8_t s) {
    out[i] = static_cast<float>(v);
    if (status)
        status[i] = s;
}

inline bool IsBad(const TSharedPtr<CCorrectionReduceObject>& c, bool applyBP, std::uint32_t pixel,
                  std::uint32_t count) {
    return applyBP && c && c->hasBadPixels() && std::uint32_t(c->width) * c->height == count &&
           pixel < count && c->badPixelTable[pixel] != 0;
}

} // namespace

bool CConvertContext::Convert(const STypedData& in, const STypedData& out, std::uint8_t* status,
                              std::uint32_t count) {
    return Convert(
        in, out, status, count,
        [](std::uint32_t n, const std::function<void(std::uint32_t, std::uint32_t)>& body) { body(0, n); });
}

bool CConvertContext::Convert(const STypedData& in, const STypedData& out, std::uint8_t* status,
                              std::uint32_t count, const FPieces& pieces) {
    SData& d = *m_d;
    d.frameValues = nullptr;
    d.countedAlong = false;
    d.markedAlong = false;
    d.excludesNone = false;
    if (!in.valid() || !out.valid() || out.type != Flt32)
        return false;
    d.lastFrame = count;
    float* dst = out.as<float>();
    if (!needToConvert()) {
        return DispatchScalar(in.type, [&](auto zero) {
            using T = decltype(zero);
            const T* src = in.as<const T>();
            const auto body = [&](std::uint32_t begin, std::uint32_t end) {
                for (std::uint32_t i = begin; i < end; ++i)
                    Put(dst, status, i, double(src[i]), 0);
            };
            // The bodies go to the pieces by reference, which a std::function holds in place: a
            // closure of several captures would take a heap block on every frame.
            pieces(count, std::cref(body));
        });
    }
    if (!d.ready)
        return false;
    SConverter conv;
    if (!d.MakeConverter(m_current, m_unit, m_scale, conv))
        return false;
    const auto& corr = d.corrections[m_current];
    const bool bp =
        d.applyBP && corr && corr->hasBadPixels() && std::uint32_t(corr->width) * corr->height == count;
    return DispatchScalar(in.type, [&](auto zero) {
        using T = decltype(zero);
        const T* src = in.as<const T>();
        if constexpr (kTableType<T>) {
            // Every sample value indexes a table computed once per preset, unit and parameters.
            auto& table = d.tables[m_current];
            constexpr int base = TableBase<T>();
            constexpr int size = int(std::numeric_limits<T>::max()) + base + 1;
            if (!table.valid || table.type != in.type) {
                table.values.resize(size);
                table.status.resize(size);
                table.statusEdges.clear();
                for (int k = 0; k < size; ++k) {
                    const double c = double(k - base);
                    table.values[k] = static_cast<float>(conv.Forward(c));
                    table.status[k] = conv.Status(c);
                    if (k > 0 && table.status[k] != table.status[k - 1])
                        table.statusEdges.push_back(k);
                }
                table.type = in.type;
                table.valid = true;
            }
            const SCountAlong* along = nullptr;
            const SMarkAlong* marks = nullptr;
            if constexpr (std::is_same_v<T, std::uint16_t>) {
                d.frameValues = table.values.data();
                along = d.countAlong;
                marks = status ? d.markAlong : nullptr;
            }
            // The tables, the input and the outputs never overlap.
            // Each pixel depends on its own sample alone, so the pieces may go at the same time;
            // a bad pixel's mark joins its status once the status is written.
            const std::uint8_t* const badMap = bp && status ? corr->badPixelMap() : nullptr;
            // Whether a piece wrote a status that may exclude a pixel (per pixel, or a fill that
            // excludes, or bad pixels).
            std::atomic<bool> excluding{false};
            [[maybe_unused]] const bool wide = WideLookUpsFlag().load(std::memory_order_relaxed);
            // With a count along, each look-up's sample is also counted, into lane tables taken in
            // turn so that neighbours of one sample do not wait on each other's stores.
            // With marks, each value's mark is written to its status byte as the value is, and the
            // conversion's status then joins it.
            const auto lookUps = [&]<bool kCount, bool kMark>(std::uint32_t begin, std::uint32_t end) {
                [[maybe_unused]] std::uint32_t* __restrict counts = nullptr;
                if constexpr (kCount)
                    counts = along->table();
                const float* __restrict values = table.values.data();
                const std::uint8_t* __restrict flags = table.status.data();
                const T* __restrict samples = src;
                float* __restrict outValues = dst;
                // A cache line of values (16) at a time, in one unrolled run that keeps the loop's
                // own steps out of the way of the look-ups, each line fetched eight lines ahead
                // within the piece: the last frame's values have long left the caches, and stores
                // that wait for their lines would hold up the look-ups behind them. Positions are
                // pointer-wide and the table is addressed from the entry of sample 0, so that each
                // look-up is one load by its sample.
                const float* __restrict entry = values + base;
                constexpr bool kSixteen = std::is_same_v<T, std::uint16_t>;
                CSixteenRange lines;
                std::size_t i = begin;
                constexpr std::size_t kLine = 16, kAhead = 8 * kLine;
#if defined(__x86_64__)
                if constexpr (kSixteen)
                    if (wide)
                        i = LookUpLinesAvx2<kCount, kMark>(samples, entry, outValues, counts, status, marks,
                                                           i, end, kAhead, lines);
#endif
                // The values from here on are marked after the loops.
                [[maybe_unused]] const std::size_t unmarked = i;
                for (; i + kLine + kAhead <= end; i += kLine) {
                    __builtin_prefetch(outValues + i + kAhead, 1);
                    const T* __restrict line = samples + i;
                    float* __restrict to = outValues + i;
                    if constexpr (kSixteen)
                        lines.Take(line);
                    if constexpr (kSixteen && std::endian::native == std::endian::little) {
                        // Four samples to a load, taken apart in registers: the look-ups' loads
                        // and the stores then have the memory ports nearly to themselves.
                        for (std::size_t j = 0; j < kLine; j += 4) {
                            std::uint64_t four;
                            std::memcpy(&four, line + j, sizeof four);
                            to[j] = entry[four & 0xFFFFu];
                            to[j + 1] = entry[(four >> 16) & 0xFFFFu];
                            to[j + 2] = entry[(four >> 32) & 0xFFFFu];
                            to[j + 3] = entry[four >> 48];
                            if constexpr (kCount) {
                                ++counts[four & 0xFFFFu];
                                ++counts[65536 + ((four >> 16) & 0xFFFFu)];
                                ++counts[(four >> 32) & 0xFFFFu];
                                ++counts[65536 + (four >> 48)];
                            }
                        }
                    } else {
                        for (std::size_t j = 0; j < kLine; ++j) {
                            to[j] = entry[line[j]];
                            if constexpr (kCount)
                                ++counts[(j & 1) * 65536 + std::size_t(line[j])];
                        }
                    }
                }
                const std::size_t tail = i;
                for (; i < end; ++i)
                    outValues[i] = entry[samples[i]];
                if constexpr (kCount) {
                    if (begin < end) {
                        int least = std::numeric_limits<int>::max(), most = std::numeric_limits<int>::min();
                        for (std::size_t k = tail; k < end; ++k) {
                            ++counts[samples[k]];
                            least = std::min(least, int(samples[k]));
                            most = std::max(most, int(samples[k]));
                        }
                        if (tail > begin)
                            lines.Into(least, most);
                        along->counted(std::uint32_t(least), std::uint32_t(most) + 1);
                    }
                }
                if (status && begin < end) {
                    // Most pieces lie within one run of equal status (inside the calibrated
                    // range, say): their status is one fill, found by the samples' extremes,
                    // which take a fraction of the time of a look-up per pixel. Sixteen-bit
                    // samples have those of the whole lines already.
                    int lo = 0, hi = 0;
                    if (!kSixteen || tail < end) {
                        EntryRange(samples, kSixteen ? std::uint32_t(tail) : begin, end, lo, hi);
                    } else {
                        lo = std::numeric_limits<int>::max();
                        hi = std::numeric_limits<int>::min();
                    }
                    if constexpr (kSixteen)
                        if (tail > begin)
                            lines.Into(lo, hi);
                    std::uint8_t* __restrict outFlags = status;
                    const bool same = table.SameStatus(lo, hi);
                    if (!same || (flags[lo] & kStatusExcluded) != 0)
                        excluding.store(true, std::memory_order_relaxed);
                    if constexpr (kMark) {
                        for (std::size_t k = unmarked; k < end; ++k)
                            outFlags[k] = MarkOf(*marks, outValues[k]);
                        // Within one run of equal status, most often of none, the marks are the
                        // status already.
                        if (same) {
                            if (const std::uint8_t flag = flags[lo])
                                for (std::uint32_t k = begin; k < end; ++k)
                                    outFlags[k] |= flag;
                        } else {
                            for (std::uint32_t k = begin; k < end; ++k)
                                outFlags[k] |= flags[int(samples[k]) + base];
                        }
                    } else if (same) {
                        std::memset(outFlags + begin, flags[lo], end - begin);
                    } else {
                        for (std::uint32_t k = begin; k < end; ++k)
                            outFlags[k] = flags[int(samples[k]) + base];
                    }
                }
                if (badMap) {
                    excluding.store(true, std::memory_order_relaxed);
                    for (std::uint32_t i = begin; i < end; ++i)
                        if (badMap[i])
                            status[i] |= kStatusBadPixel;
                }
            };
            const auto body = [&](std::uint32_t begin, std::uint32_t end) {
                if constexpr (std::is_same_v<T, std::uint16_t>) {
                    if (along && marks)
                        return lookUps.template operator()<true, true>(begin, end);
                    if (along)
                        return lookUps.template operator()<true, false>(begin, end);
                    if (marks)
                        return lookUps.template operator()<false, true>(begin, end);
                }
                lookUps.template operator()<false, false>(begin, end);
            };
            pieces(count, std::cref(body));
            d.countedAlong = along != nullptr;
            d.markedAlong = marks != nullptr;
            d.excludesNone = status && !excluding.load(std::memory_order_relaxed);
        } else {
            // The calculated road stays on the calling thread.
            for (std::uint32_t i = 0; i < count; ++i) {
                const double c = double(src[i]);
                Put(dst, status, i, conv.Forward(c), conv.Status(c));
            }
            if (bp && status) {
                const std::uint8_t* map = corr->badPixelMap();
                for (std::uint32_t i = 0; i < count; ++i)
                    if (map[i])
                        status[i] |= kStatusBadPixel;
            }
        }
    });
}

namespace {

// A pixel's counts after the correction of its preset (the preset-map road has no separate NUC
// step): gain, offset, clamp, stored in the sample type; bad pixels read their substitute.
template <class T>
double CorrectedSample(const T* src, std::uint32_t i, std::uint32_t count, const CCorrectionReduceObject* c,
                       bool nuc, bool bp, bool clamp, double clampMin, double clampMax, bool& bad) {
    bad = false;
    std::uint32_t from = i;
    if (bp && c->badPixelTable[i]) {
        bad = true;
        const std::uint32_t s = c->substitutionTable[i];
        if (s < count && !c->badPixelTable[s])
            from = s;
    }
    double v = double(src[from]);
    if (nuc) {
        if (!c->gainTable.empty())
            v *= double(c->gainTable[from]);
        if (!c->offsetTable.empty())
            v += double(c->offsetTable[from]);
        if (clamp)
            v = std::clamp(v, clampMin, clampMax);
        v = double(StoreSample<T>(v));
    }
    return v;
}

} // namespace

bool CConvertContext::Convert(const STypedData& in, const std::uint8_t* presetMap, const STypedData& out,
                              std::uint8_t* status, std::uint32_t count) {
    if (!presetMap)
        return Convert(in, out, status, count);
    m_d->lastFrame = count;
    std::vector<std::uint32_t> all;
    // The index form does the work; the whole frame is every index in order.
    try {
        all.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        all[i] = i;
    return Convert(in, presetMap, all.data(), count, out, status, count);
}

bool CConvertContext::Convert(const STypedData& in, const std::uint32_t* indices, std::uint32_t indexCount,
                              const STypedData& out, std::uint8_t* status, std::uint32_t pixels) {
    SData& d = *m_d;
    if (!in.valid() || !out.valid() || out.type != Flt32 || (!indices && indexCount))
        return false;
    float* dst = out.as<float>();
    const bool convert = needToConvert();
    SConverter conv;
    if (convert && (!d.ready || !d.MakeConverter(m_current, m_unit, m_scale, conv)))
        return false;
    const auto& corr = d.corrections[m_current];
    bool ok = true;
    const bool typed = DispatchScalar(in.type, [&](auto zero) {
        using T = decltype(zero);
        const T* src = in.as<const T>();
        for (std::uint32_t k = 0; k < indexCount; ++k) {
            const std::uint32_t i = indices[k];
            if (i >= pixels) {
                ok = false;
                return;
            }
            const double c = double(src[i]);
            if (!convert) {
                Put(dst, status, k, c, 0);
                continue;
            }
            std::uint8_t s = conv.Status(c);
            // Without the frame's size the correction's own geometry bounds the map.
            if (IsBad(corr, d.applyBP, i, pixels != 0xFFFFFFFFu ? pixels : d.lastFrame))
                s |= kStatusBadPixel;
            Put(dst, status, k, conv.Forward(c), s);
        }
    });
    return typed && ok;
}

bool CConvertContext::Convert(const STypedData& in, const std::uint8_t* presetMap,
                              const std::uint32_t* indices, std::uint32_t indexCount, const STypedData& out,
                              std::uint8_t* status, std::uint32_t pixels) {
    SData& d = *m_d;
    if (!presetMap)
        return Convert(in, indices, indexCount, out, status, pixels);
    if (!in.valid() || !out.valid() || out.type != Flt32 || (!indices && indexCount))
        return false;
    float* dst = out.as<float>();
    const bool convert = needToConvert();
    if (convert && !d.ready)
        return false;
    SConverter conv[kPresetCount];
    bool have[kPresetCount] = {};
    for (unsigned p = 0; p < kPresetCount; ++p)
        have[p] = convert && d.MakeConverter(p, m_unit, m_scale, conv[p]);
    bool ok = true;
    const bool typed = DispatchScalar(in.type, [&](auto zero) {
        using T = decltype(zero);
        const T* src = in.as<const T>();
        for (std::uint32_t k = 0; k < indexCount; ++k) {
            const std::uint32_t i = indices[k];
            if (i >= pixels) {
                ok = false;
                return;
            }
            unsigned p = presetMap[i];
            if (p >= kPresetCount)
                p = m_current;
            const CCorrectionReduceObject* c = d.corrections[p].get();
            // Without the frame's size the correction's own geometry stands for it.
            const std::uint32_t tablePixels = c ? std::uint32_t(c->width) * c->height : 0;
            const std::uint32_t frame = pixels != 0xFFFFFFFFu ? pixels : d.lastFrame;
            const bool sized = c && tablePixels == frame && i < frame;
            bool bad = false;
            const double counts =
                sized ? CorrectedSample(src, i, frame, c, d.applyNUC && c->hasNUC(),
                                        d.applyBP && c->hasBadPixels(), d.clamp, d.clampMin, d.clampMax, bad)
                      : double(src[i]);
            if (!convert) {
                Put(dst, status, k, counts, 0);
                continue;
            }
            if (!have[p]) {
                // A pixel of a preset without calibration has no value in the output unit.
                Put(dst, status, k, kOutOfRangeValue, kStatusUnderRange | kStatusOverRange);
                continue;
            }
            std::uint8_t s = conv[p].Status(counts);
            if (bad)
                s |= kStatusBadPixel;
            Put(dst, status, k, conv[p].Forward(counts), s);
        }
    });
    return typed && ok;
}

// ---- abatement ----------------------------------------------------------------------------

bool CConvertContext::Abate(const STypedData* subframes, std::uint32_t count, const STypedData& out,
                            std::uint8_t* presetMap) {
    if (!subframes || !out.valid())
        return false;
    const CAbateCfgReduceObject& cfg = m_d->abate;
    // The presets in abatement order that have a sub-frame of the output's type; an order entry
    // past 7 or repeated is skipped.
    unsigned order[kPresetCount];
    unsigned n = 0;
    bool seen[kPresetCount] = {};
    for (unsigned k = 0; k < kPresetCount; ++k) {
        const unsigned p = cfg.order[k];
        if (p < kPresetCount && !seen[p] && subframes[p].valid() && subframes[p].type == out.type) {
            seen[p] = true;
            order[n++] = p;
        }
    }
    // Presets missing from the order still count, after the ordered ones.
    for (unsigned p = 0; p < kPresetCount; ++p)
        if (!seen[p] && subframes[p].valid() && subframes[p].type == out.type)
            order[n++] = p;
    if (n == 0)
        return false;
    return DispatchScalar(out.type, [&](auto zero) {
        using T = decltype(zero);
        T* dst = out.as<T>();
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned chosen = order[n - 1];
            for (unsigned k = 0; k < n; ++k) {
                const unsigned p = order[k];
                const double v = double(subframes[p].as<const T>()[i]);
                if (v >= double(cfg.low[p]) && v <= double(cfg.high[p])) {
                    chosen = p;
                    break;
                }
            }
            dst[i] = subframes[chosen].as<const T>()[i];
            if (presetMap)
                presetMap[i] = static_cast<std::uint8_t>(chosen);
        }
    });
}

// ---- single values ------------------------------------------------------------------------

namespace {
constexpr unsigned char kNoPresetByte = 0xFF;

// Converts one value with the converter of presetIn, or of the current preset when presetIn has
// none; step applies the converter in the wanted direction. Without a conversion the value passes
// unchanged.
template <class Data, class Step>
bool ConvertOneValue(const CConvertContext& ctx, Data& d, float value, float& out, unsigned char& presetOut,
                     unsigned char presetIn, Step step) {
    if (!ctx.needToConvert()) {
        out = value;
        presetOut = presetIn < CConvertContext::kPresetCount ? presetIn : ctx.currentPreset();
        return d.updated;
    }
    SConverter conv;
    unsigned p = presetIn;
    if (!d.MakeConverter(p, ctx.unit(), ctx.tempType(), conv)) {
        p = ctx.currentPreset();
        if (!d.MakeConverter(p, ctx.unit(), ctx.tempType(), conv))
            return false;
    }
    const double v = step(conv, value);
    if (std::isnan(v))
        return false;
    out = static_cast<float>(v);
    presetOut = static_cast<unsigned char>(p);
    return true;
}
} // namespace

bool CConvertContext::Convert(float value, float& out, unsigned char& presetOut, unsigned char presetIn) {
    return ConvertOneValue(*this, *m_d, value, out, presetOut, presetIn,
                           [](SConverter& conv, float v) { return conv.Forward(v); });
}

bool CConvertContext::ConvertBack(float value, float& out, unsigned char& presetOut, unsigned char presetIn) {
    return ConvertOneValue(*this, *m_d, value, out, presetOut, presetIn,
                           [](SConverter& conv, float v) { return conv.Backward(v); });
}

unsigned char CConvertContext::GuessPresetFromOutput(float value) {
    SData& d = *m_d;
    if (!needToConvert())
        return m_current;
    unsigned best = kNoPresetByte, nearest = kNoPresetByte;
    double bestWidth = std::numeric_limits<double>::infinity();
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (unsigned p = 0; p < kPresetCount; ++p) {
        SConverter conv;
        if (!d.MakeConverter(p, m_unit, m_scale, conv) || conv.scaleOnly)
            continue;
        SConversionRange range;
        if (!conv.model->Range(p, range))
            continue;
        double lo = conv.Forward(range.countsMin), hi = conv.Forward(range.countsMax);
        if (lo > hi)
            std::swap(lo, hi);
        if (!(hi >= lo))
            continue;
        if (value >= lo && value <= hi) {
            if (hi - lo < bestWidth) {
                bestWidth = hi - lo;
                best = p;
            }
        } else {
            const double distance = value < lo ? lo - value : value - hi;
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = p;
            }
        }
    }
    if (best != kNoPresetByte)
        return static_cast<unsigned char>(best);
    if (nearest != kNoPresetByte)
        return static_cast<unsigned char>(nearest);
    return 0;
}

bool CConvertContext::isReversable() const {
    const SData& d = *m_d;
    if (!needToConvert())
        return true;
    if (d.baseUnit != unitCounts)
        return IsTemperatureUnit(d.baseUnit) && IsTemperatureUnit(m_unit);
    return d.Model(m_unit) != nullptr;
}

// ---- object parameters --------------------------------------------------------------------

bool CConvertContext::canChangeObjectParameters() const {
    const SData& d = *m_d;
    return needToConvert() && d.baseUnit == unitCounts && d.Model(m_unit) != nullptr;
}

void CConvertContext::ChangeObjectParameters(const CObjectParametersReduceObject& parameters) {
    SData& d = *m_d;
    if (d.activeParams.Equals(parameters))
        return;
    d.activeParams = parameters;
    d.Invalidate();
}

void CConvertContext::ChangeObjectParameters(const TSharedPtr<CObjectParametersReduceObject>& parameters) {
    ChangeObjectParameters(parameters ? *parameters : m_d->frameParams);
}

const CObjectParametersReduceObject& CConvertContext::objectParameters() const {
    return m_d->activeParams;
}

void CConvertContext::OverrideObjectParameters(CReduceObjectArray& objects,
                                               const TSharedPtr<CObjectParametersReduceObject>& user,
                                               CObjectParametersReduceObject& saved) {
    if (!user)
        return;
    auto frame = objects.GetObjectParameters(true);
    if (!frame)
        return;
    CObjectParametersReduceObject wanted = *user;
    wanted.setPreset(frame->preset());
    if (frame->Equals(wanted) && saved.valid)
        return;
    if (!frame->Equals(wanted)) {
        saved = *frame;
        saved.valid = true;
    }
    *frame = wanted;
}

void CConvertContext::OverrideObjectParameters(CReduceObjectArray* objects,
                                               const TSharedPtr<CObjectParametersReduceObject>& user,
                                               CObjectParametersReduceObject& saved) {
    if (objects)
        OverrideObjectParameters(*objects, user, saved);
}

void CConvertContext::RestoreObjectParameters(CReduceObjectArray& objects,
                                              CObjectParametersReduceObject& saved) {
    if (!saved.valid)
        return;
    auto frame = objects.GetObjectParameters(true);
    if (frame) {
        const int preset = frame->preset();
        *frame = saved;
        frame->setPreset(preset);
    }
    saved.valid = false;
}

void CConvertContext::RestoreObjectParameters(CReduceObjectArray* objects,
                                              CObjectParametersReduceObject& saved) {
    if (objects)
        RestoreObjectParameters(*objects, saved);
}

} // namespace tyx::reduce
