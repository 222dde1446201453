#pragma once
// The calibration record names its response and MODTRAN files by UTF-8 path; QML by file URL.
#include "tyx/String.h"

#include <QString>
#include <QUrl>

namespace usercal {

inline tyx::CString LocalPath(const QString& url) {
    return tyx::CString(QUrl(url).toLocalFile().toUtf8().toStdString());
}

inline QString FileUrl(const tyx::CString& path) {
    return QUrl::fromLocalFile(QString::fromUtf8(path.c_str())).toString();
}

} // namespace usercal
