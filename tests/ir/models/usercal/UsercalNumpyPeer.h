/*
 * Exchanges JSON files with a Python script and checks numbers against its reply. Ask writes the
 * request, waits for the script's exit status and parses the answer; Json packs doubles for a
 * request, and ExpectRelative compares an array taken from the answer.
 */
#pragma once
// The NumPy oracle of the calibration editor tests (numpy_peer.py), run as a child process, and
// the comparison of our values with its answers.
#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace usercaltest {

class NumpyPeer {
public:
    QJsonObject Ask(const QJsonObject& request) {
        const std::string in = m_dir.file("request.json"), out = m_dir.file("answer.json");
        QFile file(QString::fromStdString(in));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QJsonDocument(request).toJson());
        // Closing flushes the buffered request before the child process reads it.
        file.close();
        const int status =
            tyx::test::RunPython(tyx::test::SourcePath("tests/ir/models/usercal/numpy_peer.py"), {in, out});
        // Not fatal: the function goes on, and an answer that cannot be opened comes back as an
        // empty object.
        EXPECT_EQ(status, 0);
        QFile answer(QString::fromStdString(out));
        if (!answer.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(answer.readAll()).object();
    }

private:
    tyx::test::CTempDir m_dir{"tyx_usercal_numpy"};
};

inline QJsonArray Json(const std::vector<double>& values) {
    QJsonArray out;
    for (double v : values)
        out.append(v);
    return out;
}

inline void ExpectRelative(const std::vector<double>& ours, const QJsonArray& theirs, double tolerance,
                           const char* what) {
    // Stops only this function, before entries are paired up by index; the calling test continues.
    ASSERT_EQ(ours.size(), std::size_t(theirs.size())) << what;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const double t = theirs.at(int(i)).toDouble();
        // The tolerance scales with the expected value: 1e-6 at 200 allows 2e-4. The floor keeps
        // the bound above zero when the expected value is 0.
        EXPECT_NEAR(ours[i], t, tolerance * std::max(std::fabs(t), 1e-300)) << what << " entry " << i;
    }
}

} // namespace usercaltest
