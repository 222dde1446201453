#pragma once
// A calibration model with one page and helpers to give that page points, for the page and
// background-correction tests. Temperatures of the helpers are in °C, as the page model shows.
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace usercaltest {

inline tyx::TArray<double> ToArray(const std::vector<double>& values) {
    tyx::TArray<double> out;
    for (double v : values)
        out.push_back(v);
    return out;
}

struct SPoint {
    double celsius;
    double counts;
    bool enabled;
};

// Members are public: the table-driven tests hand the fixture to their cases.
class CPageFixture : public ::testing::Test {
public:
    void SetUp() override {
        FreshSettings();
        model = std::make_unique<UserCalibrationModel>();
        model->addPage();
        pageModel = model->pages()->toList<UserCalibrationPageModel>().at(0);
        page = pageModel->page();
        model->setDirty(false);
    }

    // Points added to the page record (fits refreshed), as a loaded calibration holds them.
    void AddPoints(std::initializer_list<SPoint> points) {
        for (const SPoint& p : points)
            page->AddPoint(p.celsius + 273.15, 1.0, p.counts, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0,
                           p.enabled);
        page->Update(true);
    }
    // A second page model built over the page as it now is (a calibration just loaded).
    UserCalibrationPageModel* Reopened() { return new UserCalibrationPageModel(page, model.get()); }
    double Radiance(double celsius) const { return model->cal().CalcRadiance(celsius + 273.15, 1.0); }

    std::unique_ptr<UserCalibrationModel> model;
    UserCalibrationPageModel* pageModel = nullptr;
    tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page;
};

// Counts of every notify signal of an object, by name, from construction on.
class CSignalLog {
public:
    explicit CSignalLog(QObject* object) {
        const QMetaObject* meta = object->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            m_spies.emplace(method.name().toStdString(), std::make_unique<QSignalSpy>(object, method));
        }
    }
    // The names of the signals emitted so far, each with its count.
    std::map<std::string, int> emitted() const {
        std::map<std::string, int> out;
        for (const auto& [name, spy] : m_spies)
            if (spy->count() > 0)
                out[name] = int(spy->count());
        return out;
    }

private:
    std::map<std::string, std::unique_ptr<QSignalSpy>> m_spies;
};

} // namespace usercaltest
