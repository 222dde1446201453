#pragma once
// Axis label formats of the plot: parsing a printf-like format ("%d", "%0.2f", "%0.14g", ...) into
// a kind and a precision, writing one number in a kind for the user's locale, and the widest label
// of an axis range for measuring.
//
// Kinds: 0 integer (rounded, halves away from zero), 1 fixed-point, 2 exponent, 3 general, which
// is written exactly like 2. Texts are UTF-8 with a terminating zero byte; a text as long as the
// buffer or longer is cut to the buffer's size less one byte.
//
// The plain forms use QLocale::system() without group separators; the forms taking a QLocale use
// that locale the same way.
#include "tyxir/Export.h"

class QLocale;

// The parsed form of one axis label format.
struct SNumberFormat {
    int kind = 0;
    int precision = 4;
};

// "%" [digits] ["." [digits]] [":" [digits]] one of "defg", which ends the string. Digits before the
// point set the precision unless a point follows; the point alone resets it to 4. Without digits
// the precision is 4. Fails, leaving kind and precision untouched, on anything else, on a run of
// digits beyond int's range and on a precision above 100.
TYXIR_EXPORT bool ParseFormat(const char* format, int& kind, int& precision);

// Kind 0 writes NaN and the infinities as the locale writes them and saturates values beyond the
// signed 64-bit range, so no conversion is undefined. Nothing is written for a null out or a size
// of 0 or less.
TYXIR_EXPORT void formatNumberForLocale(char* out, int outSize, int kind, double value, int precision);
TYXIR_EXPORT void formatNumberForLocale(const QLocale& locale, char* out, int outSize, int kind, double value,
                                        int precision);

// The widest of the labels of twenty evenly spaced values from min to max, each made negative
// first so that a minus sign is counted, with every ASCII digit replaced by "9". out holds 128
// bytes.
TYXIR_EXPORT void CreateExampleNumber(char* out, double min, double max, int kind, int precision);
TYXIR_EXPORT void CreateExampleNumber(const QLocale& locale, char* out, double min, double max, int kind,
                                      int precision);
