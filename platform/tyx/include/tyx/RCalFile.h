#pragma once
// A user radiometric calibration: one page per camera preset (at most 8), each page a list of
// calibration points (the counts measured on a blackbody of known temperature and emissivity,
// with the radiance reflected around it), the fits of counts to radiance and of radiance to
// temperature made from them, their overrides, a look-up table, ranges, a background and tags;
// and calibration-wide values: the spectral response (a tophat band or a response file), a
// MODTRAN atmosphere file, additional responses, slant range, field of view, a bandpass
// override and tags.
//
// Units: temperatures in K, radiance in W/(sr·cm²), wavelengths in µm, counts as the camera
// gives them, the field of view in µrad, the slant range in m.
//
// The native file (Load/Save) holds all of it; the exchange form (Import/Export) is a tag file
// of named text values (CSAFFile) with the calibration-wide values and, per page, its fits,
// ranges and points; exporting to "x.cal" leaves the include file "x.inc" with the calibration's
// tags beside it.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/PropertyArray.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TypedBuffer.h"

#include <cstdint>

namespace tyx {

// Planck radiance of a blackbody at the wavelengths x (µm) into y, W/(sr·cm²·µm), times
// emissivity; temperature in K.
TYX_EXPORT void Planck(const TArray<double>& x, TArray<double>& y, double temperature, double emissivity);
// The polynomial Σ coeffs[i] · x^i at every x.
TYX_EXPORT void PolyCurve(const TArray<double>& x, TArray<double>& y, const TArray<double>& coeffs);
// The polynomial Σ coeffs[i] · x^i at x alone (0 for no coefficients).
TYX_EXPORT double PolyValue(double x, const TArray<double>& coeffs);
// n values from start to end, both included (n 1: start alone).
TYX_EXPORT void XAxis(TArray<double>& x, double start, double end, unsigned n);

class TYX_EXPORT CRCalFile {
public:
    enum EReflectedRadianceType : std::int32_t { ReflNone = 0, ReflConstant = 1, ReflCalculate = 2 };
    enum EBackgroundType : std::int32_t { BackgroundNone = 1, BackgroundValue = 2, BackgroundFile = 3 };
    enum ESpectralResponseType : std::int32_t { ResponseTophat = 0, ResponseFile = 1 };
    enum EResponseStatus : std::int32_t {
        Okay = 0,
        NotLoaded = 1,
        NotFound = 2,
        ReadFailed = 3,
        HasNegativeValues = 4,
        HasValuesGreaterThanOne = 5,
        HasDuplicateWavelengths = 6,
        NotEnoughValues = 7,
    };
    enum EModtranFlags : std::uint32_t { ModtranTotalTrans = 1, ModtranPathThermal = 2 };
    static constexpr int kMaxPages = 8;

    struct SCalPage;

    struct SCalPoint {
        double temperature = 0.0; // K
        double emissivity = 1.0;
        double counts = 0.0;
        EReflectedRadianceType reflType = ReflNone;
        double reflEmissivity = 1.0;
        double reflTemperature = 293.15; // K
        double reflConstant = 0.0;       // W/(sr·cm²)
        bool enabled = true;
        double radiance = 0.0; // the target's radiance with the reflection, kept by Update

        SCalPage* page() const { return m_page; }
        void setEmissivity(double e, bool update);
        // Temperature in K, the measured counts, the enabled flag; with update the page's
        // radiances and fits follow at once.
        void setTemperature(double t, bool update);
        void setMeasurement(double c, bool update);
        void setEnabled(bool e, bool update);
        void SetReflectedRadianceNone(bool update);
        void SetReflectedRadianceConstant(double constant, bool update);
        void SetReflectedRadianceCalculate(double temperature, double emissivity, bool update);

    private:
        friend class CRCalFile;
        friend struct SCalPage;
        SCalPage* m_page = nullptr;
    };

    struct SCalPage {
        int index() const { return m_index; }
        CRCalFile* cal() const { return m_cal; }
        unsigned pointCount() const { return static_cast<unsigned>(m_points.size()); }
        TSharedPtr<SCalPoint> point(unsigned i) const { return m_points[i]; }
        unsigned enabledPointCount() const;
        TSharedPtr<SCalPoint> AddPoint(double temperature, double emissivity, double counts,
                                       EReflectedRadianceType reflType, double reflEmissivity,
                                       double reflTemperature, double reflConstant, bool enabled);
        bool RemovePoint(const TSharedPtr<SCalPoint>& point);
        bool RemovePointAt(unsigned i);

        // Recomputes the point radiances, the fits, the look-up table and (with autoRange) the
        // ranges. With refit false only the radiances and the ranges.
        void Update(bool refit = true);

        // The enabled points' counts, radiances and temperatures (all points with all true).
        void GetMeasurement(TArray<double>& values, bool all) const;
        void GetRadiance(TArray<double>& values, bool all) const;
        void GetTemperature(TArray<double>& values, bool all) const;

        // Counts to radiance by the page's active fit (the override when set) with the
        // background taken off, and radiance to temperature by Planck's law over the band.
        double CountsToRadiance(double counts) const;
        double RadianceToCounts(double radiance) const;
        double RadianceToTemperature(double radiance) const;
        // The active fit: its order and coefficients.
        int activeOrder() const { return overrideCoeffs ? overrideOrder : order; }
        const TArray<double>& activeCoeffs() const { return overrideCoeffs ? overrideCoeffValues : coeffs; }
        // The same as the page's callers name them; GetCoefficients is false when the active
        // fit has no coefficients.
        int GetPolyOrder() const { return activeOrder(); }
        bool GetCoefficients(TArray<double>& out) const;
        // Counts as a polynomial of radiance, fitted over the enabled points (measured counts
        // against their radiance) with as many terms as the active order (1 … 4) has; false for
        // other orders or too few points. The background is not taken off.
        bool GetReverseCoefficients(TArray<double>& out) const;
        // Fits of the enabled points for an order other than the page's own, the page left as
        // it is: counts (background value taken off, as Update does) to radiance, orders -2,
        // -1 and 1 … 4; and temperature (K) as a polynomial of radiance, orders 1 … 6. False,
        // with coeffs and r2 untouched, for another order or fewer points than terms.
        bool CalcCoeffsForOrder(int fitOrder, TArray<double>& out, double& r2) const;
        bool CalcTempCoeffsForOrder(int fitOrder, TArray<double>& out, double& r2) const;
        // The look-up settings (K) and the table and temperature fit built from them.
        void SetLookup(double start, double end, double increment, double emissivity);
        // Ranges recomputed from the enabled points (autoRange on), or the six given (off);
        // temperatures in K.
        void SetAutoRange();
        void SetManualRange(double minTemperature, double maxTemperature, double minRadiance,
                            double maxRadiance, double minCounts, double maxCounts);
        // A new order of the plain fit (-2, -1, 1 … 4) or of the temperature fit (1 … 6), fitted
        // at once; other orders are refused.
        bool setPolyOrder(int fitOrder);
        bool setTempPolyOrder(int fitOrder);

        int order = 1; // 1 … 4 polynomial; -1 proportional; -2 exponential
        TArray<double> coeffs;
        double coeffR2 = 0.0;
        int tempOrder = 3;
        TArray<double> tempCoeffs; // temperature as a polynomial of radiance
        double tempCoeffR2 = 0.0;
        bool overrideCoeffs = false;
        int overrideOrder = 0; // 0: never chosen
        TArray<double> overrideCoeffValues;
        bool overrideTempCoeffs = false;
        int overrideTempOrder = 0; // 0: never chosen
        TArray<double> overrideTempCoeffValues;
        double lookupStart = 233.15; // K
        double lookupEnd = 773.15;
        double lookupIncrement = 1.0;
        double lookupEmissivity = 1.0;
        TArray<double> lookupRadiance;
        TArray<double> lookupTemperature;
        bool autoRange = true;
        double rangeMinTemperature = 0.0, rangeMaxTemperature = 0.0;
        double rangeMinRadiance = 0.0, rangeMaxRadiance = 0.0;
        double rangeMinCounts = 0.0, rangeMaxCounts = 0.0;
        double checkCounts = 0.0, checkRadiance = 0.0, checkTemperature = 0.0;
        double tpFact = 1.0;
        bool tpFactValid = false;
        EBackgroundType backgroundType = BackgroundNone;
        double backgroundValue = 0.0; // counts
        TArray<float> backgroundFile; // per-pixel counts; empty when there is none
        TArray<SNameValuePair> tags;

    private:
        friend class CRCalFile;
        void BuildLookup();
        int m_index = 0;
        CRCalFile* m_cal = nullptr;
        TArray<TSharedPtr<SCalPoint>> m_points;
    };

    struct SResponseFile {
        CString path;
        bool enabled = true;
        std::int32_t status = NotLoaded;
        TArray<double> wavelengths; // µm
        TArray<double> values;      // 0 … 1
    };

    CRCalFile();
    CRCalFile(const CRCalFile& other);
    CRCalFile& operator=(const CRCalFile& other);
    ~CRCalFile();

    // Back to the default calibration: no pages, a tophat of 7.5 … 13 µm, no files.
    void DefaultCal();

    unsigned pageCount() const { return static_cast<unsigned>(m_pages.size()); }
    TSharedPtr<SCalPage> page(unsigned i) const { return m_pages[i]; }
    // A new page at the end (empty when there are 8 already).
    TSharedPtr<SCalPage> AddPage();
    bool RemovePageAt(unsigned i);
    // out becomes a calibration of page alone (as page 0) with this one's calibration-wide values.
    bool Extract(CRCalFile& out, int page) const;
    // Page sourcePage of source replaces page destPage (pages are added up to it).
    bool ImportPreset(const CRCalFile& source, int sourcePage, int destPage);

    // Native form. flags: reserved, 0.
    static bool IsRCalFile(IFileSystem* fs, const CString& path);
    bool Load(IFileSystem* fs, const CString& path, std::uint32_t flags = 0);
    bool Load(TSharedPtr<IFile> file, std::uint32_t flags = 0);
    bool Save(IFileSystem* fs, const CString& path, std::uint32_t flags = 0) const;
    bool Save(TSharedPtr<IFile> file, std::uint32_t flags = 0) const;
    // Exchange form.
    bool Import(IFileSystem* fs, const CString& path);
    bool Export(IFileSystem* fs, const CString& path, bool templateOnly = false) const;

    // Field of view (µrad) and slant range.
    bool GetFOV(double& horizontal, double& vertical) const;
    bool GetFOV(double& horizontal, double& vertical, bool& valid) const;
    void SetFOV(double horizontal, double vertical, bool valid);
    bool GetTPFact(unsigned page, double& factor) const;
    bool GetRange(unsigned page, double& minTemperature, double& maxTemperature) const;
    bool GetBandpass(double& low, double& high) const;

    // Spectral response.
    std::int32_t spectralResponseType() const { return m_responseType; }
    std::int32_t SetSpectralResponseTophat(double start, double end, double increment);
    std::int32_t SetSpectralResponseFile(const CString& path);
    std::int32_t SetModtranFile(const CString& path, std::uint32_t flags);
    void SetModtranFlags(std::uint32_t flags) { m_modtranFlags = flags; }
    std::int32_t AddAdditionalResponse(const CString& path, bool enable);
    unsigned additionalResponseCount() const { return static_cast<unsigned>(m_additional.size()); }
    TSharedPtr<SResponseFile> additionalResponse(unsigned i) const { return m_additional[i]; }
    int indexOf(const TSharedPtr<SResponseFile>& response) const;
    bool RemoveAdditionalResponse(unsigned i);
    void SetAdditionalResponseEnabled(unsigned i, bool enabled);

    // Curves over the response's wavelengths.
    void GetSpectralResponse(TArray<double>& x, TArray<double>& y) const;
    void GetFinalSpectralResponse(TArray<double>& x, TArray<double>& y) const;
    void GetFinalPlanck(TArray<double>& x, TArray<double>& y, double temperature, double emissivity) const;
    void GetModtranPathTherml(TArray<double>& x, TArray<double>& y) const;
    void GetModtranTotalTrans(TArray<double>& x, TArray<double>& y) const;
    bool GetAdditionalResponse(unsigned index, TArray<double>& x, TArray<double>& y) const;
    bool GetLookup(unsigned page, TArray<double>& radiance, TArray<double>& temperature) const;
    bool GetCoefficients(unsigned page, TArray<double>& coeffs) const;
    bool GetTempCoefficients(unsigned page, TArray<double>& coeffs) const;

    // Background and override of a page, each false for a page that does not exist. The type
    // is one of EBackgroundType (other values are refused); the value is in counts. A page keeps
    // one background frame, its samples in pixel order as floats: AddBackgroundFile refuses a
    // buffer whose size is not width × height, or empty.
    bool SetBackgroundType(unsigned page, std::int32_t type);
    bool SetBackgroundValue(unsigned page, double value);
    bool ClearBackgroundFiles(unsigned page);
    bool AddBackgroundFile(unsigned page, unsigned width, unsigned height,
                           const TSharedPtr<ITypedBuffer>& frame);
    // The override of the counts-to-radiance fit: its order and coefficients (whether or not it
    // is in use); Set stores both and switches the override on or off.
    bool GetOverrideCoefficients(unsigned page, int& order, TArray<double>& coeffs) const;
    bool SetOverrideCoefficients(unsigned page, int order, const TArray<double>& coeffs, bool enable);

    // Radiance of a blackbody of the temperature (K) times emissivity over the final response,
    // W/(sr·cm²); with the reflection of the given kind added.
    double CalcRadiance(double temperature, double emissivity) const;
    double CalcRadianceEx(double temperature, double emissivity, EReflectedRadianceType reflType,
                          double reflTemperature, double reflEmissivity, double reflConstant) const;
    // The temperature of a radiance by inverting CalcRadiance (emissivity 1).
    double CalcTemperature(double radiance) const;

    static unsigned GetNumCoeffsForOrder(int order);
    static bool SameTemperature(const SCalPoint& a, const SCalPoint& b);
    static bool SameEmissivity(const SCalPoint& a, const SCalPoint& b);
    static bool SameReflectedRadiance(const SCalPoint& a, const SCalPoint& b);

    friend TYX_EXPORT bool operator==(const CRCalFile& a, const CRCalFile& b);

    // Calibration-wide values.
    bool bandpassOverride = false;
    double bandpassLow = 7.5, bandpassHigh = 13.0;
    double slantRange = 0.0;
    bool slantRangeValid = false;
    double fovHorizontal = 0.0, fovVertical = 0.0;
    bool fovValid = false;
    double tophatStart = 7.5, tophatEnd = 13.0, tophatIncrement = 0.05;
    CString responsePath;
    std::int32_t responseStatus = NotLoaded;
    CString modtranPath;
    std::int32_t modtranStatus = NotLoaded;
    TArray<SNameValuePair> tags;

    std::uint32_t modtranFlags() const { return m_modtranFlags; }

private:
    void CopyFrom(const CRCalFile& other);
    void Renumber();
    bool Decode(const std::uint8_t* data, std::size_t size);

    std::int32_t m_responseType = ResponseTophat;
    TArray<double> m_responseX, m_responseY; // the response file's samples
    TArray<double> m_modtranX, m_modtranTrans, m_modtranPath;
    std::uint32_t m_modtranFlags = 0;
    TArray<TSharedPtr<SResponseFile>> m_additional;
    TArray<TSharedPtr<SCalPage>> m_pages;
};

} // namespace tyx
