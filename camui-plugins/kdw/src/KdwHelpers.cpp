// The exported string and path helpers.
#include "tyx/cam/ui/kdw/KdwHelpers.h"

#include <array>

namespace {

bool IsSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}

} // namespace

QString GetFilename(QString path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString MakePath(QString a, QString b) {
    const bool aEnds = !a.isEmpty() && IsSeparator(a.back());
    const bool bBegins = !b.isEmpty() && IsSeparator(b.front());
    if (aEnds && bBegins)
        return a + b.mid(1);
    if (aEnds || bBegins)
        return a + b;
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + u'/' + b;
}

QString MakePath(std::initializer_list<QString> pieces) {
    QString path;
    for (const QString& piece : pieces)
        path = MakePath(path, piece);
    return path;
}

bool isFileSystemSafe(QString s) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : s) {
        if (refused.contains(c))
            return false;
    }
    return true;
}

bool isTagSafe(QString s) {
    return isFileSystemSafe(s) && !s.contains(u'.');
}

const char* BoardTypeText(std::uint8_t boardType) {
    static constexpr std::array<const char*, 7> names = {"KDW1",   "KDW2",   "BRAKKA", "JZV",
                                                         "Mollox", "Quelth", "Zandor"};
    return boardType < names.size() ? names[boardType] : "Error";
}
