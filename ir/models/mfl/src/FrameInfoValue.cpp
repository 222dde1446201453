#include "tyxir/mfl/FrameInfoValue.h"

#include "tyx/Numbers.h"

#include <QByteArray>

namespace mfl {

bool TextToBool(const QString& text) {
    static const char* const kTrue[] = {"true", "yes", "t", "y"};
    static const char* const kFalse[] = {"false", "no", "f", "n"};
    for (const char* word : kTrue)
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    for (const char* word : kFalse)
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok && value != 0;
}

SMeasVar FrameInfoValue(const QString& type, const QString& text) {
    if (type.compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0)
        return SMeasVar::boolean(TextToBool(text));
    const QByteArray bytes = text.toUtf8();
    if (type.compare(QLatin1String("int"), Qt::CaseInsensitive) == 0)
        return SMeasVar::number(static_cast<double>(tyx::stoll(bytes.constData(), nullptr, 0)));
    return SMeasVar::number(tyx::stod(bytes.constData()));
}

} // namespace mfl
