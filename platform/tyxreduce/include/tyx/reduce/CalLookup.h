#pragma once
// Conversions by a user calibration page's fit and look-up table, as the calibration editor's
// check calculator and graphs call them.
//
// The fit (ToRadiance): order 1 … 4 is the polynomial Σ c[i]·counts^i times the TP factor, the
// background not applied; order -1 is c0 + tp·c1·(counts − background); order -2 is
// tp·(c0 + c1·(counts − background)). NaN when the order has fewer coefficients than it reads
// (two for -1, -2 and 1; order + 1 otherwise) or is none of these.
//
// The look-up table: two parallel arrays of count entries, radiance (W/(sr·cm²), rising) and
// temperature in K, as the calibration record keeps them. The look-ups interpolate linearly
// between entries. Outside the table, clamp true answers the nearest end entry and clamp
// false fails. factor is the emissivity the table is read for: the radiance given is divided by
// it before the look-up, the radiance answered is multiplied by it; a factor that is not
// positive fails. Temperatures are given and answered on the scale asked for. A failed
// conversion answers false and writes NaN; tables with fewer than two entries always fail.
#include "tyx/Array.h"
#include "tyx/TempType.h"
#include "tyx/reduce/Export.h"

namespace tyx::reduce {

TYXREDUCE_EXPORT double ToRadiance(double counts, const TArray<double>& coeffs, int order, double background,
                                   double tpFactor);

TYXREDUCE_EXPORT bool ToTemperatureLookup(double& temperature, double radiance, const double* lookupRadiance,
                                          const double* lookupTemperature, unsigned lookupCount, bool clamp,
                                          double factor, ETempType scale);
// The same over count values; source and destination may be the same array. True when every
// value converted.
TYXREDUCE_EXPORT bool ToTemperatureLookup(double* destination, const double* source, unsigned count,
                                          const double* lookupRadiance, const double* lookupTemperature,
                                          unsigned lookupCount, bool clamp, double factor, ETempType scale);

TYXREDUCE_EXPORT bool ToRadianceLookup(double& radiance, double temperature, const double* lookupRadiance,
                                       const double* lookupTemperature, unsigned lookupCount, bool clamp,
                                       double factor, ETempType scale);

} // namespace tyx::reduce
