#pragma once
// The records of the SDK's C interface, laid out as the camera and the callers expect them: the
// IRIG time and the decoded image-line header are packed (byte-aligned, no padding), the others
// keep natural alignment. Usable from C and C++.
#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// IRIG time: the microsecond counts within the millisecond (0 to 999).
#pragma pack(push, 1)
typedef struct kdwSIRIG {
    uint16_t day; // day of the year
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint16_t millisecond;
    uint16_t microsecond;
} kdwSIRIG;

// The header a camera writes into the first image line, decoded. Temperatures in degrees Celsius
// except fpaTemp (kelvin); integrationTime in milliseconds, frameRate in hertz, voltages in volts.
typedef struct kdwSHeader {
    uint8_t headerId;
    uint32_t clockFrequency; // Hz
    kdwSIRIG irigTime;
    uint8_t irigLocked;
    uint8_t activePreset;
    uint8_t trigger;
    uint8_t recordStart;
    uint8_t videoNucOn;
    uint8_t gigeNucOn;
    uint8_t cameraLinkNucOn;
    uint8_t statusBit5;
    uint8_t flagInFov;
    float frontPanelTemp;
    float airGapTemp;
    float internalTemp;
    float fpaTemp;
    uint32_t frameCounter;
    double integrationTime;
    float word14Value;
    uint16_t filterId;
    uint16_t words17To22[6];
    uint32_t saturatedPixels;
    uint8_t saturatedFlag;
    double frameRate;
    float digitalGain;
    float digitalOffset;
    uint8_t detectorType;
    uint8_t readoutType;
    uint8_t cameraType;
    uint8_t cameraSubtype;
    float analogOffset;
    float mainBoardTemp;
    float powerBoardTemp;
    float digitizerBoardTemp;
    float auxTemp;
    float analogIn1;
    float analogIn2;
    float analogIn3;
    uint32_t lockinPhase;
    uint32_t lockinPeriod;
    uint16_t lockinValue;
    uint8_t digitalIn;
    uint8_t digitalOut;
    uint16_t adResolution;
    uint16_t word46;
    uint16_t word47;
    uint8_t byte122;
    uint8_t bit0Of123;
    float word62Value;
} kdwSHeader;
#pragma pack(pop)

// The header of a camera NUC file. Texts hold at most 63 characters and their NUL.
typedef struct kdwSNUCInfo {
    char cameraType[64];
    char cameraSerial[64];
    uint32_t fpgaFirmwareNumber;
    uint8_t fpgaVersion;
    uint8_t fpgaMajor;
    uint8_t fpgaMinor;
    uint16_t windowOffsetX;
    uint16_t windowOffsetY;
    uint16_t windowWidth;
    uint16_t windowHeight;
    uint16_t maxWidth;
    uint16_t maxHeight;
    uint8_t comprs;
    uint8_t invert;
    uint8_t revert;
    uint8_t readoutMode;
    uint32_t integrationWidth; // clock counts
    uint32_t frameWidth;       // clock counts
    uint8_t filterID;
    uint8_t fpaBiasCount;
    float fpaBias;
    float fpaBias1;
    uint8_t fpaGainLevel;
    float digitalOffset;
    float digitalGain;
    float globalOffsetVoltage;
    char lens[64];
    char lensFilter[64];
    uint8_t skimmingEnabled;
    float skimmingVoltage;
    uint8_t color;
    uint8_t nucType;
    uint8_t nucSource;
    uint32_t nucNumFrames;
    uint8_t nucDetectBadPixels;
    uint8_t nucDetectTwinklers;
    uint32_t nucTwinklerNumFrames;
    uint16_t nucTwinklerDelta;
    uint16_t nucADMin;
    uint16_t nucADMax;
    float nucGainMin;
    float nucGainMax;
    uint32_t bpTotal;
    uint32_t bpTwinkling;
    uint32_t bpUser; // user and factory bad pixels
    uint32_t bpAboveGainMax;
    uint32_t bpBelowGainMin;
    uint32_t bpAboveADMaxSrc1;
    uint32_t bpBelowADMinSrc1;
    uint32_t bpAboveADMaxSrc2;
    uint32_t bpBelowADMinSrc2;
    uint32_t bpNew;
} kdwSNUCInfo;

// A calibration. The two lookup tables (lutSize doubles each, or NULL) are allocated with kdwAlloc
// for the caller, who frees each with kdwFree.
typedef struct kdwSCalInfo {
    char tag[256];
    char name[256];
    char lens[256];
    char lensFilter[256];
    uint8_t filterID;
    double minTemp;
    double maxTemp;
    double minRad;
    double maxRad;
    uint16_t minCounts;
    uint16_t maxCounts;
    uint32_t lutSize;
    double* lutTable1;
    double* lutTable2;
    int32_t order;
    double C0, C1, C2, C3, C4, C5, C6;
    double bgValue;
    double bandpassLow;
    double bandpassHigh;
    int32_t tempOrder;
    double tempC0, tempC1, tempC2, tempC3, tempC4, tempC5, tempC6;
    double r, b, f;
    double atmX;
    double atmAlpha1, atmAlpha2;
    double atmBeta1, atmBeta2;
} kdwSCalInfo;

// One movie of the camera's recorder drive. The two packed IRIG times follow each other directly;
// the record keeps the alignment of its 32-bit fields.
typedef struct kdwSSsdMovieInfo {
    char name[65];
    uint32_t number;
    uint16_t width;
    uint16_t height;
    uint32_t numFrames;
    kdwSIRIG startTime;
    kdwSIRIG endTime;
} kdwSSsdMovieInfo;

// One colour of the overlay palette; arrays of it have nothing between their entries.
typedef struct kdwSRGB {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} kdwSRGB;

// An event of the camera's queue: 0 none waiting, 1 the lens control type changed; other codes are
// the camera's own.
typedef uint32_t kdwEEventType;

// Opaque handles of the directory and information lists for C callers (in C++ they are the arrays
// themselves, kdw/Entries.h).
#ifndef __cplusplus
typedef struct kdwDirEntryArrayOpaque* kdwDirEntryArray;
typedef struct kdwInfoEntryArrayOpaque* kdwInfoEntryArray;
#endif

#ifdef __cplusplus
}
#endif
