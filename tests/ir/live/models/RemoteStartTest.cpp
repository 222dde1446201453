// The serial remote trigger: its model over a played modem line, the port listing over a scratch
// folder, and a real pty pair, whose lines cannot be raised.
#include "QtTestApplication.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"
#include "tyxir/live/SerialModemLines.h"
#include "tyxir/live/SerialPorts.h"
#include "tyxir/live/SerialRemoteStartModel.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/ioctl.h>
#include <vector>

namespace {

using tyx::test::ProcessEventsUntil;

// The played line opens the first, second and fourth port; the fourth refuses to raise its lines.
const QStringList kPorts = {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyUSB1"};

// A modem line played by the test: which paths open, whether raising the lines fails, the CTS
// level and a failure of the line read. Counts the polls so that a test can wait for them.
class CPlayedLines : public ISerialModemLines {
public:
    // The paths that open and the paths whose raise fails overlap on /dev/ttyUSB1, so that port
    // opens and then refuses its lines. /dev/ttyACM0 is in neither set and fails at the open
    // itself.
    QSet<QByteArray> openable = {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"};
    QSet<QByteArray> raiseFails = {"/dev/ttyUSB1"};
    bool cts = false;
    // While non-zero, each read returns this errno value and leaves the caller's bits untouched;
    // it stays in force until a step clears it.
    int readError = 0;
    int polls = 0;
    int openCalls = 0;
    int openNow = 0; // descriptors open at this moment
    int raised = 0;  // the bits of the last raise

    // Descriptors count up from 3 and are not reused after a close: the first open returns 1 + 2 =
    // 3, the second 4. The failed open returns -1 before anything is recorded, so it takes no
    // number.
    int Open(const QByteArray& path) override {
        ++openCalls;
        if (!openable.contains(path))
            return -1;
        ++openNow;
        m_opened.push_back(path);
        return static_cast<int>(m_opened.size()) + 2;
    }
    void Close(int) override { --openNow; }
    // The bits are noted even when the raise is refused, so the test can check them for a failing
    // port too. Subtracting 3 turns the descriptor back into the index of its path; one that Open
    // did not hand out makes at() throw.
    int RaiseLines(int descriptor, int bits) override {
        raised = bits;
        return raiseFails.contains(m_opened.at(descriptor - 3)) ? EINVAL : 0;
    }
    // The poll is counted before the error check, so a failing read also counts as a poll. DTR and
    // RTS are always reported as up, which leaves CTS as the one bit that can change between two
    // reads.
    int ReadLines(int, int& bits) override {
        ++polls;
        if (readError != 0)
            return readError;
        bits = TIOCM_DTR | TIOCM_RTS | (cts ? TIOCM_CTS : 0);
        return 0;
    }

private:
    std::vector<QByteArray> m_opened;
};

// What the step's value means depends on its kind: an index into kPorts for Port, a raw index that
// may be out of range for PortIndex, an errno value for ReadError, zero or non-zero for Enable,
// Cts and Simulate. Idle ignores it.
enum class EStep { Port, PortIndex, Enable, Cts, ReadError, Simulate, Idle };

struct SStep {
    EStep step;
    int value = 0;
};

// The cases fill this by position, so a field moved or inserted here shifts the meaning of the
// numbers in the table below.
struct SRemoteCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* label;
    bool ctsAtStart;
    std::vector<SStep> steps;
    // The states emitted, in order, including the ones a Simulate step asks for.
    std::vector<bool> triggers;
    bool enabled;
    bool ready;
    // Counted from before the first step; a change to ready and back counts as two.
    int readyChanges;
    int portIndex;
    int portIndexChanges;
    int openNow; // descriptors still open at the end
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SRemoteCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SRemoteCase& c, std::ostream* out) {
    *out << c.label;
}

class RemoteStart : public testing::TestWithParam<SRemoteCase> {};

TEST_P(RemoteStart, FollowsTheLine) {
    const SRemoteCase& c = GetParam();
    tyx::test::TestApplication();
    // Declared before the model that works on it, so it is destroyed after the model.
    CPlayedLines lines;
    lines.cts = c.ctsAtStart;
    SerialRemoteStartModel model(kPorts, lines);
    std::vector<bool> triggers;
    // The connection names no receiver object, so the lambda runs directly inside the emit and the
    // vector keeps the order of the signals.
    QObject::connect(&model, &SerialRemoteStartModel::trigger,
                     [&](bool state) { triggers.push_back(state); });
    QSignalSpy readyChanges(&model, &SerialRemoteStartModel::readyChanged);
    QSignalSpy indexChanges(&model, &SerialRemoteStartModel::portIndexChanged);

    // A line change is seen by the second poll after it at the latest.
    auto waitPolls = [&](int count) {
        // The target is relative to the polls so far: at 7 polls a wait for 2 ends at 9.
        const int target = lines.polls + count;
        return ProcessEventsUntil([&] { return lines.polls >= target; });
    };
    for (const SStep& step : c.steps) {
        switch (step.step) {
        case EStep::Port:
            model.setPort(step.value < 0 ? QString() : kPorts.at(step.value));
            break;
        case EStep::PortIndex:
            model.setPortIndex(step.value);
            break;
        case EStep::Enable:
            model.setEnabled(step.value != 0);
            // A port that failed to open or to raise its lines leaves the model not ready; waiting
            // for polls there would only run into the timeout.
            if (model.ready()) {
                ASSERT_TRUE(waitPolls(2)); // the baseline poll
            }
            break;
        case EStep::Cts:
            lines.cts = step.value != 0;
            if (model.ready()) {
                ASSERT_TRUE(waitPolls(2));
            } else {
                // The predicate is never true, so this just runs the event loop for 50 ms. A
                // trigger that wrongly came in that time would show up in the comparison after the
                // loop.
                ProcessEventsUntil([] { return false; }, 50); // nothing is polled, nothing may come
            }
            break;
        case EStep::ReadError:
            lines.readError = step.value;
            // The result is ignored because both outcomes are valid. With EIO the model drops
            // ready and the wait ends early; with EAGAIN it stays ready and the full 100 ms pass,
            // with reads failing meanwhile.
            ProcessEventsUntil([&] { return lines.polls > 0 && !model.ready(); }, 100);
            // EIO stands for a device that is gone, so it keeps failing; any other error is
            // cleared and the next polls read the line again.
            if (step.value != EIO)
                lines.readError = 0;
            break;
        case EStep::Simulate:
            model.simulateTrigger(step.value != 0);
            break;
        case EStep::Idle:
            ProcessEventsUntil([] { return false; }, 50);
            break;
        }
    }
    EXPECT_EQ(triggers, c.triggers);
    EXPECT_EQ(model.enabled(), c.enabled);
    EXPECT_EQ(model.ready(), c.ready);
    EXPECT_EQ(readyChanges.count(), c.readyChanges);
    EXPECT_EQ(model.portIndex(), c.portIndex);
    EXPECT_EQ(indexChanges.count(), c.portIndexChanges);
    EXPECT_EQ(lines.openNow, c.openNow);
    // Zero means no raise was attempted, as in the cases that never enable the model or have no
    // port.
    if (lines.raised != 0) {
        EXPECT_EQ(lines.raised, TIOCM_DTR | TIOCM_RTS);
    }
}

using S = EStep;
// In PortChangesWhileEnabled, enabling on port 0 makes the model ready (1), port 1 opens too and
// changes nothing, port 2 fails to open (2) and port 0 opens again (3): three ready changes
// against four index changes, with one descriptor left open. A refused raise also leaves its
// descriptor open, while a vanished device has it closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteStart,
    testing::Values(SRemoteCase{"RisingThenFalling",
                                false,
                                {{S::Port, 0}, {S::Enable, 1}, {S::Cts, 1}, {S::Cts, 0}},
                                {true, false},
                                true,
                                true,
                                1,
                                0,
                                1,
                                1},
                    SRemoteCase{"HighAtEnablingGivesNothingUntilItFalls",
                                true,
                                {{S::Port, 0}, {S::Enable, 1}, {S::Idle}, {S::Cts, 0}},
                                {false},
                                true,
                                true,
                                1,
                                0,
                                1,
                                1},
                    SRemoteCase{
                        "EmptyPort", false, {{S::Enable, 1}, {S::Cts, 1}}, {}, true, false, 0, -1, 0, 0},
                    // ready follows each open; readyChanged only when it changes.
                    SRemoteCase{"PortChangesWhileEnabled",
                                false,
                                {{S::Port, 0}, {S::Enable, 1}, {S::Port, 1}, {S::Port, 2}, {S::Port, 0}},
                                {},
                                true,
                                true,
                                3,
                                0,
                                4,
                                1},
                    SRemoteCase{"PortChangesWhileDisabled",
                                false,
                                {{S::Port, 0}, {S::Port, 1}, {S::Cts, 1}},
                                {},
                                false,
                                false,
                                0,
                                1,
                                2,
                                0},
                    // -1, the count and the current index change nothing; a real change emits twice.
                    SRemoteCase{"PortIndex",
                                false,
                                {{S::PortIndex, 1}, {S::PortIndex, -1}, {S::PortIndex, 4}, {S::PortIndex, 1}},
                                {},
                                false,
                                false,
                                0,
                                1,
                                2,
                                0},
                    SRemoteCase{"DisabledGivesNoEdgesButSimulates",
                                false,
                                {{S::Port, 0}, {S::Enable, 1}, {S::Enable, 0}, {S::Cts, 1}, {S::Simulate, 1}},
                                {true},
                                false,
                                false,
                                2,
                                0,
                                1,
                                0},
                    SRemoteCase{"VanishedDevice",
                                false,
                                {{S::Port, 0}, {S::Enable, 1}, {S::ReadError, EIO}, {S::Cts, 1}},
                                {},
                                true,
                                false,
                                2,
                                0,
                                1,
                                0},
                    SRemoteCase{"PassingReadFailureSkipsThePoll",
                                false,
                                {{S::Port, 0}, {S::Enable, 1}, {S::ReadError, EAGAIN}, {S::Cts, 1}},
                                {true},
                                true,
                                true,
                                1,
                                0,
                                1,
                                1},
                    SRemoteCase{"OpenThatCannotRaiseTheLines",
                                false,
                                {{S::Port, 3}, {S::Enable, 1}, {S::Cts, 1}},
                                {},
                                true,
                                false,
                                0,
                                3,
                                1,
                                1}),
    [](const testing::TestParamInfo<SRemoteCase>& info) { return std::string(info.param.label); });

TEST(RemoteStartPorts, ListsSerialNodesOfAFolder) {
    tyx::test::CTempDir folder("tyx-serial");
    ASSERT_TRUE(folder.valid());
    // These are plain empty files, so the name decides here. ttyS0 and ttys1 differ in the case of
    // one letter, and only the first is expected.
    for (const char* name : {"ttyS0", "ttyUSB3", "ttyACM1", "tty0", "ttys1", "cu.usbserial", "console"})
        std::ofstream(folder.file(name)) << "";
    // A node that stat refuses (a dangling link) is left out.
    std::filesystem::create_symlink(folder.file("gone"), folder.file("ttyUSB9"));
    const QString dir = QString::fromStdString(folder.path());
    QStringList ports = EnumSerialPorts(dir);
    // Sorted so that the comparison does not depend on the order in which the folder is read.
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, QStringList({dir + "/ttyACM1", dir + "/ttyS0", dir + "/ttyUSB3"}));
    EXPECT_TRUE(EnumSerialPorts(dir + "/missing").isEmpty());
}

// A pty pair: the open does not wait, raising DTR and RTS fails (a pty has no modem lines), so
// the model stays not ready and emits nothing.
TEST(RemoteStartPty, OpensWithoutWaitingAndStaysNotReady) {
    tyx::test::TestApplication();
    tyx::test::CTempDir folder("tyx-pty");
    ASSERT_TRUE(folder.valid());
    const std::string a = folder.file("ptyA"), b = folder.file("ptyB");
    pid_t socat = tyx::test::Spawn({"socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    if (socat < 0)
        TYX_SKIP_MISSING() << "socat is not installed";
    // exists() follows links, so this waits until both names lead to a real pty, not merely until
    // the links are made.
    const bool up =
        ProcessEventsUntil([&] { return std::filesystem::exists(a) && std::filesystem::exists(b); });
    if (!up) {
        // FAIL returns from the test, so the child has to be stopped first.
        tyx::test::Stop(socat);
        FAIL() << "socat made no pty pair";
    }
    // The system's calls, watched: the open must succeed and the raise fail.
    struct SWatched : ISerialModemLines {
        // Both start at values that the expectations below reject, so a model that never opened
        // the port or never raised the lines fails the test.
        int opened = -1, raiseError = 0;
        // Every call goes to a fresh temporary, so nothing but the descriptor carries over from
        // one call to the next.
        int Open(const QByteArray& path) override { return opened = SystemSerialModemLines().Open(path); }
        void Close(int descriptor) override { SystemSerialModemLines().Close(descriptor); }
        int RaiseLines(int descriptor, int bits) override {
            return raiseError = SystemSerialModemLines().RaiseLines(descriptor, bits);
        }
        int ReadLines(int descriptor, int& bits) override {
            return SystemSerialModemLines().ReadLines(descriptor, bits);
        }
    } lines;
    SerialRemoteStartModel model({QString::fromStdString(a)}, lines);
    QSignalSpy triggers(&model, &SerialRemoteStartModel::trigger);
    QSignalSpy readyChanges(&model, &SerialRemoteStartModel::readyChanged);
    model.setPortIndex(0);
    model.setEnabled(true);
    // Leaves time for a late signal before the counts are checked.
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_GE(lines.opened, 0);
    EXPECT_NE(lines.raiseError, 0);
    EXPECT_TRUE(model.enabled());
    EXPECT_FALSE(model.ready());
    EXPECT_EQ(readyChanges.count(), 0);
    EXPECT_EQ(triggers.count(), 0);
    // Disabling comes before the stop, so the model lets go of the port while the other end of the
    // pair still exists. The checks above do not return on failure, so this cleanup runs either
    // way.
    model.setEnabled(false);
    tyx::test::Stop(socat);
}

} // namespace
