#pragma once
// The factory calibration cases of a Corvath camera, as the controllers load them: the camera is
// asked which cases fit the mounted lens, the lenses and filters it knows are listed, each case
// is read and named for the user, and the active case is taken from the camera. The controllers
// differ in a few points, which SCaseLoaderVariant names; everything else runs the same.
//
// A case identifier such as "le38_fiND2_ds1_ap0" names its lens and filter by keys that carry
// their two-letter prefix; the lookup of a key in the camera's lens or filter list tries the
// whole node name, then the name up to its first "$", and otherwise makes up a description
// from the key without its prefix.
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/Controller.h"

#include <functional>

struct resSResTree;

namespace tyx::cam::corvath {

// One calibration case, held by value in a controller's list.
struct SCalibrationCase {
    tyx::CString name; // "<lens>, <filter>, <min> - <max>" in degrees Celsius
    tyx::CString id;   // the camera's identifier, holding the lens and filter keys
    tyx::CString lens = "Default Lens";
    tyx::CString lensPartNumber;
    tyx::CString lensSerialNumber;
    tyx::CString filter = "No Filter";
    tyx::CString filterPartNumber;
    tyx::CString filterSerialNumber;
    double maxTemp = 0; // kelvin
    double minTemp = 0; // kelvin
    bool enabled = false;
    int number = 0; // the camera's case number
    // ".calib.ccase.%d.descr", read only by controllers whose variant asks for it.
    tyx::CString description;
};

// A lens or a filter the camera knows, during one load.
struct SLensInfo {
    tyx::CString key;  // the node name below ".calib.lens" or ".calib.filter"
    tyx::CString base; // the key up to its first "$"
    tyx::CString descr;
    tyx::CString serialNumber;
    tyx::CString partNumber;
};

// What a controller varies.
struct SCaseLoaderVariant {
    // Also read ".calib.ccase.%d.descr" of each case (a failed read leaves it empty).
    bool readDescription = false;
    // ".calib.ccase.%d.descr" is one of the values every queried case must give, read after the
    // enabled flag and before the ID; a case without it fails the load like any other value.
    bool descriptionRequired = false;
    // A query piece that does not start with a number reads as 0 (as strtol reads it) instead
    // of being passed over.
    bool piecesAsStrtol = false;
    // Take the active case from ".image.ccase.ccase" after the cases; without it the load
    // leaves activeCase alone and answers true once the cases are read.
    bool readActiveCase = true;
    // When the lens-name node cannot be read, query by the last component of the path that
    // ".image.ccase.lens" holds instead of failing.
    bool lensPathFallback = false;
    // A ".calib.lens" or ".calib.filter" that is a text node lists its keys as text lines.
    bool listsAsTextLines = false;
    // The case name shows a temperature within 0.001 of zero as 0.00, never as -0.00.
    bool avoidNegativeZero = true;
    // Called with the case number when one of a case's values cannot be read (the controller's
    // verbose log line); may be empty.
    std::function<void(int number)> caseReadFailed;
};

// 0 when the magnitude of x is below 0.001, else x.
double DontBeStuipd(double x);

// "%s, %s, %0.2f - %0.2f" of the lens, the filter and the range in degrees Celsius.
tyx::CString CaseName(const tyx::CString& lens, const tyx::CString& filter, double minKelvin,
                      double maxKelvin, bool avoidNegativeZero);

// The case as a factory calibration: its name, its range in degrees Celsius, its lens and filter
// (no lens-filter text).
tyx::cam::IController::SFactoryCalibration FactoryCalibrationOf(const SCalibrationCase& c);

// The entry for key: by whole key, then by base (both without regard to case), else made up.
SLensInfo LookupLens(const tyx::TArray<SLensInfo>& list, const tyx::CString& key);

// The case numbers of a query result: the text after its first ":" split at blanks; none without
// a ":". A piece that is not a number is passed over, or with piecesAsStrtol read as strtol reads
// it: its leading blanks, sign and digits, 0 when it has none.
tyx::TArray<int> ParseCaseQuery(const tyx::CString& result, bool piecesAsStrtol = false);

// The case number of an active-case path ".calib.ccase.<N>"; false when the text is shorter than
// the prefix or no number follows it.
bool ParseActiveCase(const tyx::CString& path, int& number);

// Rebuilds cases from the camera and sets activeCase to the camera's active case number. False
// when the lens cannot be named, a case value cannot be read (the cases read so far stay) or the
// active case cannot be read; activeCase then keeps its value.
bool LoadCalibrationCases(resSResTree* tree, const SCaseLoaderVariant& variant,
                          tyx::TArray<SCalibrationCase>& cases, int& activeCase);

} // namespace tyx::cam::corvath
