#pragma once
// SsdMovieFileInfoModel: one movie of the camera's recorder drive as the movie list shows it, a
// copy of the camera's record with the camera's own index of the movie. The index is the one the
// record was read with, not the movie's place in the list: a movie whose record cannot be read is
// left out of the list, and loads and downloads of the movies after it must still address the
// camera's movie. The record's height counts the recorded rows, one more than the image has.
#include "kdw/kdwTypes.h"

#include "tyx/DateTime.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// The long IRIG text DDD:HH:MM:SS.mmmuuu, each field zero-padded to its width and never cut.
QString stringifyIrigTime(const kdwSIRIG& time);

// IRIG times as date-times. An IRIG time has a day of the year but no year; as a QDateTime it is
// that day of the year -1 (1 BC, a leap year like the core library's year 0, which QDate does
// not have), in local time.
// The local date-time of a day of the year and a time of day; invalid for a day outside 1 to 366.
QDateTime IrigDateTime(int dayOfYear, int hour, int minute, int second, int millisecond);
// The short IRIG text DDD:HH:MM:SS.mmm of a date-time.
QString DateTimeToIrigString(const QDateTime& time);
// An IRIG text (long or short, with or without a leading year) as a date-time; six or more
// fields give an invalid one.
QDateTime IrigStringToDateTime(const QString& text);
// A date-time as the core library's time of year 0, without microseconds.
tyx::CDateTime IrigTimeToDateTime(const QDateTime& time);

// The fields of a packed IRIG time, each a property of the start and of the end time.
#define TYX_KDW_SSD_IRIG_FIELDS(X)                                                                           \
    X(Day, day)                                                                                              \
    X(Hour, hour)                                                                                            \
    X(Minute, minute)                                                                                        \
    X(Second, second)                                                                                        \
    X(Millisecond, millisecond)                                                                              \
    X(Microsecond, microsecond)

class SsdMovieFileInfoModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(uint number READ number CONSTANT)
    Q_PROPERTY(uint width READ width CONSTANT)
    Q_PROPERTY(uint height READ height CONSTANT)
    Q_PROPERTY(uint numFrames READ numFrames CONSTANT)
    Q_PROPERTY(uint startIrigDay READ startIrigDay CONSTANT)
    Q_PROPERTY(uint startIrigHour READ startIrigHour CONSTANT)
    Q_PROPERTY(uint startIrigMinute READ startIrigMinute CONSTANT)
    Q_PROPERTY(uint startIrigSecond READ startIrigSecond CONSTANT)
    Q_PROPERTY(uint startIrigMillisecond READ startIrigMillisecond CONSTANT)
    Q_PROPERTY(uint startIrigMicrosecond READ startIrigMicrosecond CONSTANT)
    Q_PROPERTY(uint endIrigDay READ endIrigDay CONSTANT)
    Q_PROPERTY(uint endIrigHour READ endIrigHour CONSTANT)
    Q_PROPERTY(uint endIrigMinute READ endIrigMinute CONSTANT)
    Q_PROPERTY(uint endIrigSecond READ endIrigSecond CONSTANT)
    Q_PROPERTY(uint endIrigMillisecond READ endIrigMillisecond CONSTANT)
    Q_PROPERTY(uint endIrigMicrosecond READ endIrigMicrosecond CONSTANT)
    Q_PROPERTY(QString startTimeString READ startTimeString CONSTANT)
    Q_PROPERTY(QString endTimeString READ endTimeString CONSTANT)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    // index: the camera's index of the movie, as given to kdwGetSsdMovieInfo.
    SsdMovieFileInfoModel(int index, const kdwSSsdMovieInfo& info, QObject* parent);

    int index() const { return m_index; }
    QString name() const;
    uint number() const { return m_info.number; }
    uint width() const { return m_info.width; }
    uint height() const { return m_info.height > 0 ? m_info.height - 1u : 0u; }
    uint numFrames() const { return m_info.numFrames; }
#define X(Name, field)                                                                                       \
    uint startIrig##Name() const {                                                                           \
        return m_info.startTime.field;                                                                       \
    }                                                                                                        \
    uint endIrig##Name() const {                                                                             \
        return m_info.endTime.field;                                                                         \
    }
    TYX_KDW_SSD_IRIG_FIELDS(X)
#undef X
    QString startTimeString() const {
        return stringifyIrigTime(m_info.startTime);
    }
    QString endTimeString() const {
        return stringifyIrigTime(m_info.endTime);
    }
    bool selected() const {
        return m_selected;
    }
    void setSelected(bool selected);

    const kdwSSsdMovieInfo& info() const {
        return m_info;
    }

signals:
    void selectedChanged();

private:
    int m_index;
    kdwSSsdMovieInfo m_info;
    bool m_selected = false;
};
