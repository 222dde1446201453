#include "SsdMovieFileInfoModel.h"

#include <cstring>

QString stringifyIrigTime(const kdwSIRIG& time) {
    // Copies of the packed fields: QString::arg takes its numbers by value.
    const uint day = time.day, hour = time.hour, minute = time.minute, second = time.second;
    const uint millisecond = time.millisecond, microsecond = time.microsecond;
    const QLatin1Char zero('0');
    QString text;
    text += QStringLiteral("%1").arg(day, 3, 10, zero);
    text += QLatin1Char(':');
    text += QStringLiteral("%1").arg(hour, 2, 10, zero);
    text += QLatin1Char(':');
    text += QStringLiteral("%1").arg(minute, 2, 10, zero);
    text += QLatin1Char(':');
    text += QStringLiteral("%1").arg(second, 2, 10, zero);
    text += QLatin1Char('.');
    text += QStringLiteral("%1").arg(millisecond, 3, 10, zero);
    text += QStringLiteral("%1").arg(microsecond, 3, 10, zero);
    return text;
}

SsdMovieFileInfoModel::SsdMovieFileInfoModel(int index, const kdwSSsdMovieInfo& info, QObject* parent)
    : QObject(parent), m_index(index), m_info(info) {}

QString SsdMovieFileInfoModel::name() const {
    // The camera's text may fill the whole field without its NUL.
    return QString::fromUtf8(m_info.name, static_cast<qsizetype>(strnlen(m_info.name, sizeof m_info.name)));
}

void SsdMovieFileInfoModel::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}
