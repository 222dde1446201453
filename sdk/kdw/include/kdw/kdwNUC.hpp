#pragma once
// The helpers under the NUC-file functions of kdwNUC.h, exported with their C++ signatures for the
// tools that build on the same reader and writer.
#include "kdw/Export.h"
#include "kdw/kdwNUC.h"

#include <cstdint>
#include <cstdio>

// Header reader over a stream opened for binary reading: true when all four window keys were read;
// on "DATA" the stream stands at the first byte of the table.
KDWSDK_EXPORT bool _kdwReadNUCFileInfo(FILE* file, kdwSNUCInfo* info);
// The next character with CR dropped; EOF at the end.
KDWSDK_EXPORT int _getChar(FILE* file);
// One line of at most size - 1 characters (LF consumed, CR dropped, the rest of a longer line is
// the next line), NUL-terminated; the number of characters, or -1 at the end before any byte.
KDWSDK_EXPORT int _getLine(FILE* file, char* line, int size);
// Unsigned decimal with the rules of strtoul, cut to the width.
KDWSDK_EXPORT std::uint32_t atoul(const char* text);
KDWSDK_EXPORT std::uint16_t atous(const char* text);
KDWSDK_EXPORT std::uint8_t atouc(const char* text);
// "true"/"yes" 1, "false"/"no" 0 (any case), otherwise whether the integer value is non-zero.
KDWSDK_EXPORT bool atob(const char* text);
KDWSDK_EXPORT const char* btoa(bool value);

// One Grevix file in memory. The planes are malloc'ed and belong to the record.
struct _kdwSGrevixNUCFile {
    std::uint8_t version;  // 1 (26-byte header) or 2 (419 bytes)
    std::uint8_t dataType; // 0 f32, 1 16-bit, 2 u8 plane
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t headerWord;
    std::uint8_t headerBytes[18];
    std::uint8_t v2Flag1;
    std::uint8_t v2Flag2;
    std::uint8_t v2Flag3;
    std::uint16_t v2Word;
    float v2Float;
    char v2Text1[128];
    char v2Text2[128];
    char v2Text3[128];
    void* data;
    float* extraPlane1; // version 2 with data type 2 only
    float* extraPlane2;
};

KDWSDK_EXPORT void _kdwSGrevixNUCFileInit(_kdwSGrevixNUCFile* file);
KDWSDK_EXPORT void _kdwSGrevixNUCFileFini(_kdwSGrevixNUCFile* file);
KDWSDK_EXPORT bool _kdwReadFile(FILE* file, void* buffer, std::uint32_t bytes);
KDWSDK_EXPORT bool _kdwWriteFile(FILE* file, const void* buffer, std::uint32_t bytes);
KDWSDK_EXPORT bool _kdwLoadGrevixNUCFile(const char* path, _kdwSGrevixNUCFile* file);
KDWSDK_EXPORT bool _kdwSaveGrevixNUCFile(const char* path, const _kdwSGrevixNUCFile* file);
