// Lines of the block listing.
#include "Output.h"

#include "tyx/Numbers.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zdqfileutil {

namespace {

void Label(int column, const char* label) {
    const int length = static_cast<int>(std::strlen(label));
    // The star takes the blank count as a width for an empty string. With column 10, "Flags:" has
    // 6 characters and gets 10 - 1 - 6 = 3 blanks, so its value starts in column 10; a label of 9
    // or more characters gets a single blank and pushes its value right.
    std::printf("%s%*s", label, length < column - 1 ? column - 1 - length : 1, "");
}

} // namespace

void PrintField(int column, const char* label, const char* format, ...) {
    Label(column, label);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
}

void PrintText(int column, const char* label, const tyx::CString& text) {
    // The text is passed as an argument, not as the format, so a percent sign inside it prints
    // unchanged.
    PrintField(column, label, "%s", text.c_str());
}

void PrintBool(int column, const char* label, bool value) {
    PrintText(column, label, tyx::CBool::ToString(value));
}

void PrintGuid(int column, const char* label, const tyx::SGuid& id) {
    PrintText(column, label, tyx::CGUID::ToString(id));
}

void PrintGuidAndName(int column, const char* label, const tyx::SGuid& id) {
    PrintGuid(column, label, id);
    PrintText(column, "  name:", GuidName(id));
}

} // namespace zdqfileutil
