// Icon paths and their presence in the resources.
#include "Icons.h"

#include "Text.h"

#include <QFile>

namespace tyx::cam::ui {

QString IconUrl(const CString& name) {
    return QStringLiteral("qrc:///data/images/") + ToQString(name) + QStringLiteral(".png");
}

bool IconExists(const CString& name) {
    return !name.empty() &&
           QFile::exists(QStringLiteral(":/data/images/") + ToQString(name) + QStringLiteral(".png"));
}

} // namespace tyx::cam::ui
