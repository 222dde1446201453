#pragma once
// The camera NUC file (".nuc": a text header of "key value" lines, the line "DATA", then one
// little-endian 32-bit NUC word per pixel of the window) and the Grevix NUC set (".scg" gains,
// ".sco" offsets, ".sbp" pixel flags) with the conversions between them. None of these functions
// takes an SDK handle; each opens and closes its own local file with the C library's streams, so
// calls on different files may run on any threads at once. Results: 0 success, 0xFFFFFFFF for any
// failure. Tables handed out are allocated with malloc; the caller frees them with free. Numbers
// are read and written in the "C" conventions whatever the process locale is.
#include "kdw/Export.h"
#include "kdw/kdwTypes.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// NUC word: bits 31..16 the gain times 16383, bits 15..2 the offset (14-bit two's complement),
// bits 1..0 the pixel flags.
KDWSDK_EXPORT uint32_t kdwEncodeNUC(int16_t offset, uint8_t flags, float gain);
// Fills the three and returns the offset as well.
KDWSDK_EXPORT int16_t kdwDecodeNUC(uint32_t word, float* gain, int16_t* offset, uint8_t* flags);

KDWSDK_EXPORT uint32_t kdwDefaultNUCInfo(kdwSNUCInfo* info);
// The record always holds the defaults overlaid with what the header supplied, also on failure.
KDWSDK_EXPORT uint32_t kdwReadNUCFileInfo(const char* path, kdwSNUCInfo* info);
// Reads the sub-window (x, y, width, height in sensor coordinates) in the wanted orientation into
// table (width x height words). info may be null.
KDWSDK_EXPORT uint32_t kdwReadNUCFileTable(const char* path, uint32_t* table, uint16_t x, uint16_t y,
                                           uint16_t width, uint16_t height, bool invert, bool revert,
                                           uint16_t maxWidth, uint16_t maxHeight, kdwSNUCInfo* info);
// The whole table in the file's own orientation.
KDWSDK_EXPORT uint32_t kdwLoadNUCFile(const char* path, kdwSNUCInfo* info, uint32_t** table);
KDWSDK_EXPORT uint32_t kdwSaveNUCFile(const char* path, const kdwSNUCInfo* info, const uint32_t* table);

// Paths, with the extension a function appends, fit in 511 characters.
KDWSDK_EXPORT uint32_t kdwConvertCameraNUCToGrevixNUC(const char* inNuc, const char* outBase);
KDWSDK_EXPORT uint32_t kdwConvertGrevixNUCToCameraNUC(const char* inBase, const char* outNuc, bool invert,
                                                      bool revert);
// As above with the caller's header; its window size and maximum size are changed in place.
KDWSDK_EXPORT uint32_t kdwConvertGrevixNUCToCameraNUCEx(const char* inBase, const char* outNuc,
                                                        kdwSNUCInfo* info);
// xy holds count pairs (x, y); each must lie inside the width x height map.
KDWSDK_EXPORT uint32_t kdwSaveBplAsGrevixSbp(const char* path, uint16_t width, uint16_t height,
                                             const uint16_t* xy, uint32_t count);

#ifdef __cplusplus
}
#endif
