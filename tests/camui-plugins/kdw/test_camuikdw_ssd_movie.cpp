// One movie of the recorder drive as the movie list shows it: the long IRIG text as a table, the
// shown height one less than the recorded rows, the name up to its NUL (or the whole field), the
// camera's index kept, and the selection signalled only on a change.
#include "SsdMovieFileInfoModel.h"

#include <QSignalSpy>
#include <QTest>

#include <cstring>

// Feeds hand-filled kdwSSsdMovieInfo records and kdwSIRIG times through the model and compares
// what its getters, its properties and the free function stringifyIrigTime give back. The slots
// share no data: each builds its own record and model on the stack, so they can run in any order
// or alone. Nothing here needs a camera or an event loop, because the values and the selection
// signal are checked directly after the call.
class TestSsdMovie : public QObject {
    Q_OBJECT

private slots:
    void longIrigText_data() {
        QTest::addColumn<uint>("day");
        QTest::addColumn<uint>("hour");
        QTest::addColumn<uint>("minute");
        QTest::addColumn<uint>("second");
        QTest::addColumn<uint>("millisecond");
        QTest::addColumn<uint>("microsecond");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << 1u << 2u << 3u << 4u << 5u << 6u << "001:02:03:04.005006";
        QTest::newRow("zero") << 0u << 0u << 0u << 0u << 0u << 0u << "000:00:00:00.000000";
        QTest::newRow("last day") << 366u << 23u << 59u << 59u << 999u << 999u << "366:23:59:59.999999";
        // A field wider than its place is printed whole, never cut.
        QTest::newRow("wide microsecond") << 1u << 2u << 3u << 4u << 5u << 1234u << "001:02:03:04.0051234";
        // With 65535 in both places the milliseconds and microseconds run together as 6553565535,
        // since no separator stands between them.
        QTest::newRow("wide day") << 65535u << 255u << 255u << 255u << 65535u << 65535u
                                  << "65535:255:255:255.6553565535";
    }
    void longIrigText() {
        QFETCH(uint, day);
        QFETCH(uint, hour);
        QFETCH(uint, minute);
        QFETCH(uint, second);
        QFETCH(uint, millisecond);
        QFETCH(uint, microsecond);
        QFETCH(QString, text);
        // The columns are uint because QFETCH needs the exact column type; the rows stay within 16
        // and 8 bits, so these casts lose nothing.
        const kdwSIRIG time{static_cast<uint16_t>(day),         static_cast<uint8_t>(hour),
                            static_cast<uint8_t>(minute),       static_cast<uint8_t>(second),
                            static_cast<uint16_t>(millisecond), static_cast<uint16_t>(microsecond)};
        QCOMPARE(stringifyIrigTime(time), text);
    }

    void recordAsShown() {
        kdwSSsdMovieInfo info{};
        std::strcpy(info.name, "run-7.mov");
        info.number = 42;
        info.width = 640;
        // 481 recorded rows must be shown as 480.
        info.height = 481;
        info.numFrames = 1000;
        info.startTime = {45, 13, 7, 9, 250, 1};
        info.endTime = {46, 0, 1, 2, 3, 4};
        QObject parent;
        SsdMovieFileInfoModel movie(7, info, &parent);
        QCOMPARE(movie.index(), 7);
        QCOMPARE(movie.name(), QStringLiteral("run-7.mov"));
        QCOMPARE(movie.number(), 42u);
        QCOMPARE(movie.width(), 640u);
        QCOMPARE(movie.height(), 480u);
        QCOMPARE(movie.numFrames(), 1000u);
        QCOMPARE(movie.startIrigDay(), 45u);
        QCOMPARE(movie.startIrigMillisecond(), 250u);
        QCOMPARE(movie.endIrigMicrosecond(), 4u);
        QCOMPARE(movie.startTimeString(), QStringLiteral("045:13:07:09.250001"));
        QCOMPARE(movie.endTimeString(), QStringLiteral("046:00:01:02.003004"));
        QCOMPARE(movie.property("endTimeString").toString(), movie.endTimeString());
        // Comparing the whole record also covers fields without a getter check above, such as the
        // start hour.
        QCOMPARE(std::memcmp(&movie.info(), &info, sizeof info), 0);
    }

    void nameFillingTheWholeFieldAndNoRows() {
        kdwSSsdMovieInfo info{};
        // Fills every byte and leaves no NUL, so the name has to end at the field's size and not
        // at a terminator.
        std::memset(info.name, 'a', sizeof info.name);
        const SsdMovieFileInfoModel movie(0, info, nullptr);
        QCOMPARE(movie.name(), QString(static_cast<qsizetype>(sizeof info.name), QLatin1Char('a')));
        // The record has zero rows; taking one off an unsigned zero would wrap to a huge height,
        // so 0 must stay 0.
        QCOMPARE(movie.height(), 0u);
    }

    void selectionSignalsChangesOnly() {
        SsdMovieFileInfoModel movie(0, kdwSSsdMovieInfo{}, nullptr);
        QSignalSpy changed(&movie, &SsdMovieFileInfoModel::selectedChanged);
        QVERIFY(!movie.selected());
        movie.setSelected(false);
        QCOMPARE(changed.count(), 0);
        // Writing by property name returns true only if the property exists and is writable, and
        // it must raise the signal just as the setter does.
        QVERIFY(movie.setProperty("selected", true));
        QVERIFY(movie.selected());
        // Sets the value already held, so the count below stays at the one change made through the
        // property.
        movie.setSelected(true);
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSsdMovie)
#include "test_camuikdw_ssd_movie.moc"
