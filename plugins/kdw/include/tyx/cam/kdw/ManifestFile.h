#pragma once
// CManifestFile, the calibration manifest of a Kdw camera: the XML file "manifest.xml" of the
// camera's calibration directory, which lists every factory calibration with the settings it was
// made under and its conversion coefficients.
//
// The file is one document with the root "kdwcalmanifest" (attributes "version", "cameraType",
// "cameraSerial") and one "cal" element per calibration (attributes "tag", "name", "cameraType",
// "cameraSerial"). The other fields of a calibration are child elements named after them in
// every version but 0.1, which Save never writes and Load still reads, where they are attributes
// of "cal" (without "tdriftR", "tdriftB", "tdriftF"; "tdriftModel" with the drift gain fields and
// "atmX" with the atmospheric fields are optional groups there). docs/formats/kdw-manifest.md
// describes the format.
//
// Load is strict where a reader would otherwise go wrong quietly: a value that is no number of its
// kind (or a number followed by anything but blanks) makes Load answer false and leaves the
// manifest empty, and so does an entry that cannot be stored for lack of memory. A value element
// (or 0.1 attribute) that is missing leaves its field at the default. Tags are compared without
// regard to letter case. An object is used by one thread at a time; nothing is logged.
#include "tyx/Array.h"
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Export.h"

#include <cstdint>

// The fields of a calibration in declaration order: X(name, type, kind, group, default). name is
// the member and its XML name; kind is how the value is written and read: Attribute (a text
// attribute of "cal"), Text (element text as it is), Bool ("true"/"false"), UInt and Int (decimal,
// unsigned values cut to the member's width), Flt32 ("%0.7e" of the value widened to double),
// Flt64 ("%0.14e"), ReadoutMode (the frame sync mode's text, 255 for a text that names none, an
// empty text for a mode without one). group is the field's place in the attribute form of
// version 0.1: Always, Absent (not in that form), DriftModel (read only when "tdriftModel" is
// there) or Atmosphere (only when "atmX" is).
#define TYX_KDW_MANIFEST_CAL_FIELDS(X)                                                                       \
    X(cameraType, tyx::CString, Attribute, Always, )                                                         \
    X(cameraSerial, tyx::CString, Attribute, Always, )                                                       \
    X(windowXOffset, std::uint16_t, UInt, Always, 0)                                                         \
    X(windowYOffset, std::uint16_t, UInt, Always, 0)                                                         \
    X(windowWidth, std::uint16_t, UInt, Always, 0)                                                           \
    X(windowHeight, std::uint16_t, UInt, Always, 0)                                                          \
    X(invert, bool, Bool, Always, false)                                                                     \
    X(revert, bool, Bool, Always, false)                                                                     \
    X(readoutMode, std::uint8_t, ReadoutMode, Always, 0)                                                     \
    X(integrationWidth, std::uint32_t, UInt, Always, 0)                                                      \
    X(frameWidth, std::uint32_t, UInt, Always, 0)                                                            \
    X(fpaBias, float, Flt32, Always, 0)                                                                      \
    X(fpaGainLevel, std::uint8_t, UInt, Always, 0)                                                           \
    X(digitalGain, float, Flt32, Always, 1.0f)                                                               \
    X(digitalOffset, float, Flt32, Always, 0)                                                                \
    X(analogOffset, float, Flt32, Always, 0)                                                                 \
    X(lens, tyx::CString, Text, Always, )                                                                    \
    X(lensFilter, tyx::CString, Text, Always, )                                                              \
    X(filterID, std::uint8_t, UInt, Always, 0)                                                               \
    X(tag, tyx::CString, Attribute, Always, )                                                                \
    X(name, tyx::CString, Attribute, Always, )                                                               \
    X(minTemp, double, Flt64, Always, 0)                                                                     \
    X(maxTemp, double, Flt64, Always, 0)                                                                     \
    X(minRad, double, Flt64, Always, 0)                                                                      \
    X(maxRad, double, Flt64, Always, 0)                                                                      \
    X(minCounts, std::uint16_t, UInt, Always, 0)                                                             \
    X(maxCounts, std::uint16_t, UInt, Always, 0)                                                             \
    X(tdriftEnabled, bool, Bool, Always, false)                                                              \
    X(tdriftOrder, std::uint8_t, UInt, Always, 0)                                                            \
    X(tdriftGOrder, std::uint8_t, UInt, DriftModel, 0)                                                       \
    X(tdriftModel, std::uint8_t, UInt, DriftModel, 0)                                                        \
    X(tdriftTS0, double, Flt64, Always, 0)                                                                   \
    X(tdriftTS1, double, Flt64, Always, 0)                                                                   \
    X(tdriftC0, double, Flt64, Always, 0)                                                                    \
    X(tdriftC1, double, Flt64, Always, 0)                                                                    \
    X(tdriftC2, double, Flt64, Always, 0)                                                                    \
    X(tdriftC3, double, Flt64, Always, 0)                                                                    \
    X(tdriftC4, double, Flt64, Always, 0)                                                                    \
    X(tdriftC5, double, Flt64, Always, 0)                                                                    \
    X(tdriftC6, double, Flt64, Always, 0)                                                                    \
    X(tdriftG0, double, Flt64, DriftModel, 1.0)                                                              \
    X(tdriftG1, double, Flt64, DriftModel, 0)                                                                \
    X(tdriftG2, double, Flt64, DriftModel, 0)                                                                \
    X(tdriftG3, double, Flt64, DriftModel, 0)                                                                \
    X(tdriftG4, double, Flt64, DriftModel, 0)                                                                \
    X(tdriftG5, double, Flt64, DriftModel, 0)                                                                \
    X(tdriftG6, double, Flt64, DriftModel, 0)                                                                \
    X(tdriftR, double, Flt64, Absent, 0)                                                                     \
    X(tdriftB, double, Flt64, Absent, 0)                                                                     \
    X(tdriftF, double, Flt64, Absent, 0)                                                                     \
    X(autoUpdateEnabled, bool, Bool, Always, false)                                                          \
    X(nucFile, tyx::CString, Text, Always, )                                                                 \
    X(calFile, tyx::CString, Text, Always, )                                                                 \
    X(lutFile, tyx::CString, Text, Always, )                                                                 \
    X(lutSize, std::uint32_t, UInt, Always, 0)                                                               \
    X(order, std::int32_t, Int, Always, 0)                                                                   \
    X(C0, double, Flt64, Always, 0)                                                                          \
    X(C1, double, Flt64, Always, 0)                                                                          \
    X(C2, double, Flt64, Always, 0)                                                                          \
    X(C3, double, Flt64, Always, 0)                                                                          \
    X(C4, double, Flt64, Always, 0)                                                                          \
    X(C5, double, Flt64, Always, 0)                                                                          \
    X(C6, double, Flt64, Always, 0)                                                                          \
    X(bgValue, double, Flt64, Always, 0)                                                                     \
    X(bandpassLow, double, Flt64, Always, 0)                                                                 \
    X(bandpassHigh, double, Flt64, Always, 0)                                                                \
    X(tempOrder, std::int32_t, Int, Always, 0)                                                               \
    X(tempC0, double, Flt64, Always, 0)                                                                      \
    X(tempC1, double, Flt64, Always, 0)                                                                      \
    X(tempC2, double, Flt64, Always, 0)                                                                      \
    X(tempC3, double, Flt64, Always, 0)                                                                      \
    X(tempC4, double, Flt64, Always, 0)                                                                      \
    X(tempC5, double, Flt64, Always, 0)                                                                      \
    X(tempC6, double, Flt64, Always, 0)                                                                      \
    X(r, double, Flt64, Always, 0)                                                                           \
    X(b, double, Flt64, Always, 0)                                                                           \
    X(f, double, Flt64, Always, 0)                                                                           \
    X(atmX, double, Flt64, Atmosphere, 0)                                                                    \
    X(atmAlpha1, double, Flt64, Atmosphere, 0)                                                               \
    X(atmAlpha2, double, Flt64, Atmosphere, 0)                                                               \
    X(atmBeta1, double, Flt64, Atmosphere, 0)                                                                \
    X(atmBeta2, double, Flt64, Atmosphere, 0)

class TYXCAM_PLUGIN_EXPORT CManifestFile {
public:
    // One calibration; a new one holds the defaults of the table.
    struct TYXCAM_PLUGIN_EXPORT SCal {
#define TYX_KDW_MANIFEST_MEMBER(name, type, kind, group, value) type name{value};
        TYX_KDW_MANIFEST_CAL_FIELDS(TYX_KDW_MANIFEST_MEMBER)
#undef TYX_KDW_MANIFEST_MEMBER
    };

    CManifestFile();
    ~CManifestFile();

    // Empty camera type and serial, no entries.
    void Reset();
    // Reset, then the given type and serial (null reads as empty); true.
    bool New(const char* cameraType, const char* cameraSerial);

    // Opens path on the local file system and loads it; false, with the manifest as it was, when
    // it cannot be opened.
    bool Load(const tyx::CString& path);
    // Replaces the manifest with the file's, read from its start. False for text that is not XML
    // or has no "kdwcalmanifest" element (the manifest is then empty), for a version that is not
    // two numbers joined by a point (type and serial stay, no entries), and for a value that is no
    // number of its kind or an entry that cannot be stored (empty). A root without "cal" elements
    // is a manifest without calibrations: true.
    bool Load(tyx::TSharedPtr<tyx::IFile> file);
    // Writes the manifest in element form, version "0.2"; the answer of the XML save.
    bool Save(const tyx::CString& path) const;

    tyx::CString GetCameraType() const;
    tyx::CString GetCaemraSerial() const;
    unsigned int GetCalCount() const;
    // Copies entry index; false when index is not below the count.
    bool GetCal(unsigned int index, SCal& out) const;
    // Copies the first entry whose tag equals tag without regard to case; false when none does.
    bool GetCal(const char* tag, SCal& out) const;
    // The index of that first entry, 0xFFFFFFFF when none.
    unsigned int FindCal(const char* tag) const;
    bool CalExists(const char* tag) const;
    // Removes entry index (the later ones move down, in order); false when index is not below the
    // count.
    bool RemoveCal(unsigned int index);
    // Removes the first entry with that tag; false when none has it.
    bool RemoveCal(const char* tag);
    // Appends a copy of cal; false, with nothing changed, when an entry of that tag exists or the
    // copy cannot be stored.
    bool AddCal(SCal cal);

private:
    tyx::CString m_cameraType;
    tyx::CString m_cameraSerial;
    tyx::TArray<SCal> m_cals;
};

// Reads "%u.%u" from text: true with the low bytes of both numbers in major and minor, false
// with both unchanged when two numbers are not read.
TYXCAM_PLUGIN_EXPORT bool ParseVer(tyx::CString text, std::uint8_t& major, std::uint8_t& minor);
