// The byte layout of the records that the C interface shares with its callers and with the camera:
// a change of a field's type, order or packing breaks every caller built against the old layout,
// so each offset is fixed here and the build fails when one moves.
#include "kdw/kdwHeader.h"
#include "kdw/kdwTypes.h"

#include <cstddef>

// Packed: day, hour, minute, second, millisecond, microsecond.
static_assert(sizeof(kdwSIRIG) == 9 && alignof(kdwSIRIG) == 1);
static_assert(offsetof(kdwSIRIG, day) == 0 && offsetof(kdwSIRIG, hour) == 2 &&
              offsetof(kdwSIRIG, minute) == 3);
static_assert(offsetof(kdwSIRIG, second) == 4 && offsetof(kdwSIRIG, millisecond) == 5);
static_assert(offsetof(kdwSIRIG, microsecond) == 7);

// Packed, no padding anywhere.
static_assert(sizeof(kdwSHeader) == 150 && alignof(kdwSHeader) == 1);
static_assert(offsetof(kdwSHeader, headerId) == 0 && offsetof(kdwSHeader, clockFrequency) == 1);
static_assert(offsetof(kdwSHeader, irigTime) == 5 && offsetof(kdwSHeader, irigLocked) == 14);
static_assert(offsetof(kdwSHeader, activePreset) == 15 && offsetof(kdwSHeader, trigger) == 16);
static_assert(offsetof(kdwSHeader, recordStart) == 17 && offsetof(kdwSHeader, videoNucOn) == 18);
static_assert(offsetof(kdwSHeader, gigeNucOn) == 19 && offsetof(kdwSHeader, cameraLinkNucOn) == 20);
static_assert(offsetof(kdwSHeader, statusBit5) == 21 && offsetof(kdwSHeader, flagInFov) == 22);
static_assert(offsetof(kdwSHeader, frontPanelTemp) == 23 && offsetof(kdwSHeader, airGapTemp) == 27);
static_assert(offsetof(kdwSHeader, internalTemp) == 31 && offsetof(kdwSHeader, fpaTemp) == 35);
static_assert(offsetof(kdwSHeader, frameCounter) == 39 && offsetof(kdwSHeader, integrationTime) == 43);
static_assert(offsetof(kdwSHeader, word14Value) == 51 && offsetof(kdwSHeader, filterId) == 55);
static_assert(offsetof(kdwSHeader, words17To22) == 57 && offsetof(kdwSHeader, saturatedPixels) == 69);
static_assert(offsetof(kdwSHeader, saturatedFlag) == 73 && offsetof(kdwSHeader, frameRate) == 74);
static_assert(offsetof(kdwSHeader, digitalGain) == 82 && offsetof(kdwSHeader, digitalOffset) == 86);
static_assert(offsetof(kdwSHeader, detectorType) == 90 && offsetof(kdwSHeader, readoutType) == 91);
static_assert(offsetof(kdwSHeader, cameraType) == 92 && offsetof(kdwSHeader, cameraSubtype) == 93);
static_assert(offsetof(kdwSHeader, analogOffset) == 94 && offsetof(kdwSHeader, mainBoardTemp) == 98);
static_assert(offsetof(kdwSHeader, powerBoardTemp) == 102 && offsetof(kdwSHeader, digitizerBoardTemp) == 106);
static_assert(offsetof(kdwSHeader, auxTemp) == 110 && offsetof(kdwSHeader, analogIn1) == 114);
static_assert(offsetof(kdwSHeader, analogIn2) == 118 && offsetof(kdwSHeader, analogIn3) == 122);
static_assert(offsetof(kdwSHeader, lockinPhase) == 126 && offsetof(kdwSHeader, lockinPeriod) == 130);
static_assert(offsetof(kdwSHeader, lockinValue) == 134 && offsetof(kdwSHeader, digitalIn) == 136);
static_assert(offsetof(kdwSHeader, digitalOut) == 137 && offsetof(kdwSHeader, adResolution) == 138);
static_assert(offsetof(kdwSHeader, word46) == 140 && offsetof(kdwSHeader, word47) == 142);
static_assert(offsetof(kdwSHeader, byte122) == 144 && offsetof(kdwSHeader, bit0Of123) == 145);
static_assert(offsetof(kdwSHeader, word62Value) == 146);

// The raw header is bytes only, so that it may lie at any address of a frame.
static_assert(sizeof(kdwSRawHeader) == 126 && alignof(kdwSRawHeader) == 1);

// Natural alignment.
static_assert(sizeof(kdwSDroskHeader) == 40 && alignof(kdwSDroskHeader) == 4);
static_assert(offsetof(kdwSDroskHeader, kind) == 0 && offsetof(kdwSDroskHeader, value) == 4);
static_assert(offsetof(kdwSDroskHeader, count1) == 8 && offsetof(kdwSDroskHeader, count2) == 12);
static_assert(offsetof(kdwSDroskHeader, values) == 16 && offsetof(kdwSDroskHeader, value2) == 32);
static_assert(offsetof(kdwSDroskHeader, extra) == 36 && offsetof(kdwSDroskHeader, extraByte) == 38);
static_assert(sizeof(kdwSMorlaqHeader) == 8 && alignof(kdwSMorlaqHeader) == 4);
static_assert(offsetof(kdwSMorlaqHeader, kind) == 0 && offsetof(kdwSMorlaqHeader, value) == 2);
static_assert(offsetof(kdwSMorlaqHeader, temperature) == 4);

// The name, the 32- and 16-bit fields, then the two packed IRIG times back to back; the record
// keeps the alignment of its 32-bit fields, so lists of it stay aligned.
static_assert(sizeof(kdwSSsdMovieInfo) == 100 && alignof(kdwSSsdMovieInfo) == 4);
static_assert(offsetof(kdwSSsdMovieInfo, name) == 0 && sizeof(kdwSSsdMovieInfo::name) == 65);
static_assert(offsetof(kdwSSsdMovieInfo, number) == 68 && offsetof(kdwSSsdMovieInfo, width) == 72);
static_assert(offsetof(kdwSSsdMovieInfo, height) == 74 && offsetof(kdwSSsdMovieInfo, numFrames) == 76);
static_assert(offsetof(kdwSSsdMovieInfo, startTime) == 80 && offsetof(kdwSSsdMovieInfo, endTime) == 89);
