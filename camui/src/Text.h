#pragma once
// Texts cross between the camera framework (8-bit tyx::CString, UTF-8) and QML (QString) as UTF-8.
#include "tyx/String.h"

#include <QString>

namespace tyx::cam::ui {

inline QString ToQString(const tyx::CString& text) {
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
}

inline tyx::CString ToCString(const QString& text) {
    return tyx::CString(text.toUtf8().toStdString());
}

} // namespace tyx::cam::ui
