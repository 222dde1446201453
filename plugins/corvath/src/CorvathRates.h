#pragma once
// The frame-rate texts of the cameras' "IRFrameRate" feature, shared by the controllers that set
// the rate over GenICam. Two tables: one for the 320-pixel-wide detectors and one for the
// 640-pixel-wide ones. A rate maps to the text of the first entry (highest first) whose rate it
// reaches, and to the last entry's text below them all; a text maps back to its entry's rate,
// compared without regard to case, and any text that is none of them to the last entry's rate.
#include "tyx/String.h"

namespace tyx::cam::corvath {

tyx::CString RateToEnumValueQvga(double rate);
double EnumValueToRateQvga(const tyx::CString& text);
tyx::CString RateToEnumValueVga(double rate);
double EnumValueToRateVga(const tyx::CString& text);

// The 640-wide table when vga is set, else the 320-wide table.
tyx::CString RateToEnumValue(double rate, bool vga);
double EnumValueToRate(const tyx::CString& text, bool vga);

} // namespace tyx::cam::corvath
