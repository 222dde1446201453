// The CameraLink codes: error texts, baud-rate bit codes and the raising of a failed call.
#include "CLSerLibrary.h"

#include <vector>

namespace tyx::cam {

namespace {

struct SBaud {
    std::uint32_t code;
    std::uint32_t baud;
};
constexpr SBaud kBaudRates[] = {{1, 9600},    {2, 19200},   {4, 38400},   {8, 57600},
                                {16, 115200}, {32, 230400}, {64, 460800}, {128, 921600}};

struct SErrorText {
    int code;
    const char* text;
};
constexpr SErrorText kErrorTexts[] = {
    {0, "No Error"},
    {-10001, "Buffer too small"},
    {-10002, "Manufacturer does not exist"},
    {-10003, "Unable to open port"},
    {-10004, "Timeout"},
    {-10005, "Invalid index"},
    {-10006, "Invalid reference"},
    {-10007, "Error not found"},
    {-10008, "Baud rate not supported"},
    {-10098, "Unable to load dll"},
    {-10099, "Function not found"},
};

// The library's text of code by the two-call protocol; false when it offers none.
bool LibraryText(CLSerLibrary& library, int code, std::string& text) {
    std::uint32_t size = 0;
    if (library.GetErrorText(code, nullptr, &size) != CL_ERR_BUFFER_TOO_SMALL || size == 0 ||
        size > kMaxCLTextSize)
        return false;
    std::vector<char> buffer(size + 1, '\0');
    if (library.GetErrorText(code, buffer.data(), &size) != CL_ERR_NO_ERR)
        return false;
    text.assign(buffer.data());
    return true;
}

} // namespace

std::uint32_t ActualBaudToCL(std::uint32_t baud) {
    for (const SBaud& row : kBaudRates)
        if (row.baud == baud)
            return row.code;
    return 0;
}

std::uint32_t CLBaudToActual(std::uint32_t code) {
    for (const SBaud& row : kBaudRates)
        if (row.code == code)
            return row.baud;
    return 0;
}

std::string GetCLErrorText(int code) {
    for (const SErrorText& row : kErrorTexts)
        if (row.code == code)
            return row.text;
    return "Unknown error (" + std::to_string(code) + ")";
}

void ThrowIfFailed(CLSerLibrary* library, int code) {
    if (code == CL_ERR_NO_ERR)
        return;
    std::string text;
    if (library && LibraryText(*library, code, text))
        throw cl_error(code, text);
    throw cl_error(code);
}

std::string CLSerLibrary::GetErrorText(int code) {
    std::string text;
    return LibraryText(*this, code, text) ? text : GetCLErrorText(code);
}

} // namespace tyx::cam
