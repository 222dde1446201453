#pragma once
// The calibration model behind the conversion context: per preset, counts to the radiance that
// reaches the detector and back, and a blackbody's radiance to its temperature and back. The
// context adds the scene (the radiometric equation) on top. A model is injectable so that a
// caller (a test, a camera family with a model of its own) can replace the one the context
// builds from the calibration records.
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/Planck.h"

#include <cstdint>
#include <vector>

namespace tyx {
class CRCalFile;
}

namespace tyx::reduce {

// The calibrated range of a preset: counts and the blackbody temperatures they stand for.
struct TYXREDUCE_EXPORT SConversionRange {
    double countsMin = 0.0;
    double countsMax = 65535.0;
    double kelvinMin = 0.0;
    double kelvinMax = 0.0;
};

class TYXREDUCE_EXPORT IConversionModel {
public:
    static constexpr unsigned kPresetCount = 8;

    virtual ~IConversionModel();
    // Whether the preset is calibrated (every other call answers NaN or false for one that is not).
    virtual bool HasPreset(unsigned preset) const = 0;
    // Counts to radiance at the detector, W/(sr·cm²), and back.
    virtual double CountsToRadiance(unsigned preset, double counts) const = 0;
    virtual double RadianceToCounts(unsigned preset, double radiance) const = 0;
    // A blackbody's band radiance and temperature (K) in the preset's band.
    virtual double TemperatureToRadiance(unsigned preset, double kelvin) const = 0;
    virtual double RadianceToTemperature(unsigned preset, double radiance) const = 0;
    virtual bool Range(unsigned preset, SConversionRange& range) const = 0;
};

// A straight-line model: radiance = gain · counts + offset, kelvin = slope · radiance +
// intercept. Tests use it to check the context's bookkeeping apart from Planck's law.
class TYXREDUCE_EXPORT CLinearConversionModel : public IConversionModel {
public:
    struct SPreset {
        bool valid = false;
        double gain = 1.0;
        double offset = 0.0;
        double kelvinPerRadiance = 1.0;
        double kelvinAtZero = 0.0;
        SConversionRange range;
    };

    void SetPreset(unsigned preset, const SPreset& p);
    bool HasPreset(unsigned preset) const override;
    double CountsToRadiance(unsigned preset, double counts) const override;
    double RadianceToCounts(unsigned preset, double radiance) const override;
    double TemperatureToRadiance(unsigned preset, double kelvin) const override;
    double RadianceToTemperature(unsigned preset, double radiance) const override;
    bool Range(unsigned preset, SConversionRange& range) const override;

private:
    SPreset m_presets[kPresetCount];
};

// Counts to radiance by a polynomial (or the calibration's other fit forms), radiance to
// temperature by Planck's law over the preset's band, tabulated once per band.
class TYXREDUCE_EXPORT CPlanckConversionModel : public IConversionModel {
public:
    // Fit forms of counts c (after the background b is taken off) to radiance L.
    enum EFit : std::int32_t {
        FitExponential = -2,  // L = k0 · exp(k1 · (c − b))
        FitProportional = -1, // L = k0 · (c − b)
        FitPolynomial = 1,    // L = Σ k_i · (c − b)^i, order 1 to 4
    };
    struct SPreset {
        bool valid = false;
        EFit fit = FitPolynomial;
        std::vector<double> coeffs; // k0, k1, …
        double background = 0.0;    // counts
        double bandLow = 8.0;       // µm
        double bandHigh = 14.0;
        SConversionRange range; // counts range derived when the kelvin range is set
    };

    // The preset's calibration; false (and the preset left uncalibrated) for a fit that does not
    // rise with the counts over the range or has no coefficients.
    bool SetPreset(unsigned preset, const SPreset& p);
    bool HasPreset(unsigned preset) const override;
    double CountsToRadiance(unsigned preset, double counts) const override;
    double RadianceToCounts(unsigned preset, double radiance) const override;
    double TemperatureToRadiance(unsigned preset, double kelvin) const override;
    double RadianceToTemperature(unsigned preset, double radiance) const override;
    bool Range(unsigned preset, SConversionRange& range) const override;

    // The model of a user calibration: page p is preset p, with its active fit, background
    // value, counts and temperature ranges, and the calibration's band. Empty when no page has
    // a usable fit.
    static TSharedPtr<CPlanckConversionModel> FromCalibration(const tyx::CRCalFile& cal);

private:
    struct SEntry {
        SPreset p;
        TSharedPtr<const CPlanckTable> table;
    };
    double Fit(const SEntry& e, double counts) const;
    SEntry m_presets[kPresetCount];
};

// Counts to radiance by a polynomial of the counts above a background, radiance to temperature by
// the R, B, F form of Planck's law: L = R / (exp(B / T) − F), T = B / ln(R / L + F).
class TYXREDUCE_EXPORT CRbfConversionModel : public IConversionModel {
public:
    struct SPreset {
        bool valid = false;
        std::vector<double> coeffs; // k0, k1, …: L = Σ k_i · (c − background)^i
        double background = 0.0;    // counts
        double r = 0.0, b = 0.0, f = 1.0;
        SConversionRange range;
    };

    // The preset's calibration; false (and the preset left uncalibrated) without coefficients,
    // with R or B not above 0, or for a fit that does not rise through the counts range.
    bool SetPreset(unsigned preset, const SPreset& p);
    bool HasPreset(unsigned preset) const override;
    double CountsToRadiance(unsigned preset, double counts) const override;
    double RadianceToCounts(unsigned preset, double radiance) const override;
    double TemperatureToRadiance(unsigned preset, double kelvin) const override;
    double RadianceToTemperature(unsigned preset, double radiance) const override;
    bool Range(unsigned preset, SConversionRange& range) const override;

private:
    static double Fit(const SPreset& p, double counts);
    SPreset m_presets[kPresetCount];
};

} // namespace tyx::reduce
