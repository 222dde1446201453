#pragma once
// The texts of the load state of a response or MODTRAN file, indexed by the calibration file's
// status codes (0 "File OK" to 7); any other code is unknown. Each model translates them in its
// own context.
#include <QCoreApplication>
#include <QString>

#include <iterator>

namespace usercal {

inline QString ResponseStatusText(int status, const char* context) {
    static constexpr const char* kTexts[] = {
        "File OK",
        "File not loaded",
        "Error:\nFile not found",
        "Error:\nCould not read file",
        "Error:\nFile has negative values",
        "Error:\nFile has values greater than one",
        "Error:\nFile has duplicate wavelengths",
        "Error:\nFile does not have enough values",
    };
    const bool known = status >= 0 && status < static_cast<int>(std::size(kTexts));
    return QCoreApplication::translate(context, known ? kTexts[status] : "Error:\nUnknown");
}

} // namespace usercal
