/*
 * Builds a new root model for each test and fills it through small helpers that create documents,
 * ROIs and functions or push statistics and frame information straight into the models. SetUp must
 * run before any helper, since they work on the root and registry it stores. The signal log
 * listens to a function from its construction on, so it has to be made after the function and
 * before the change under test.
 */
#pragma once
// A root model with its function registry and real documents, ROIs and frame information, for the
// registry and function-model tests. Documents get a fresh identity and a module name, so symbols
// name them rather than the active document.
#include "DocumentTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/ObjectParametersModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MeasFunc : public ::testing::Test {
public:
    void SetUp() override {
        DocumentTestApplication();
        root = std::make_unique<PyrroxModel>();
        reg = root->measurementFunctions();
    }
    // Ending the root here and not in the destructor lets it go before the members of derived
    // fixtures, which C++ destroys ahead of those of the base.
    void TearDown() override { root.reset(); }

    DocumentModel* Doc(const QString& module) {
        DocumentModel* doc = root->createDocument();
        doc->setUuid(QUuid::createUuid());
        doc->setModuleName(module);
        // Object parameters are the user's to set only while overridden.
        doc->objectParameters()->setOverride(true);
        return doc;
    }
    static RoiModel* Roi(DocumentModel* doc, const QString& name, RoiModel::ETYPE type = RoiModel::RECT) {
        RoiModel* roi = doc->rois()->createRoi(type);
        roi->setName(name);
        return roi;
    }
    // Hands the numbers to the ROI list under the ROI's own reference, so no frame has to be
    // measured.
    static void SetStats(DocumentModel* doc, RoiModel* roi, const tyx::reduce::CStats& stats) {
        doc->rois()->statsUpdatedWorker({StatPair(roi->ref(), stats)});
    }
    static void SetFrameInfo(DocumentModel* doc, const QList<FrameInfoItem>& items) {
        // The second argument is the frame number, fixed at 1; a test that needs frames to advance
        // calls Update itself.
        doc->frameInfo()->Update(items, 1, 0, 0);
    }
    // Returns null when the name is taken. An expression that does not resolve still gives a
    // function, only an invalid one.
    MeasurementFunctionModel* Make(const QString& name, const QString& expression) {
        return reg->createFunction(name, QColor(), expression, tyx::StandardUnit::Error);
    }

    std::unique_ptr<PyrroxModel> root;
    // Borrowed from the root, so it must not be used after TearDown.
    MeasurementFunctionsModel* reg = nullptr;
};

// The change signals of one function, by name, in emission order.
class CFunctionLog {
public:
    explicit CFunctionLog(MeasurementFunctionModel* f) {
        using M = MeasurementFunctionModel;
        const std::pair<const char*, void (M::*)()> table[] = {
            {"nameChanged", &M::nameChanged},
            {"colorChanged", &M::colorChanged},
            {"expressionChanged", &M::expressionChanged},
            {"validChanged", &M::validChanged},
            {"valueChanged", &M::valueChanged},
            {"isBooleanChanged", &M::isBooleanChanged},
            {"dependenciesChanged", &M::dependenciesChanged},
            {"isCircularChanged", &M::isCircularChanged},
            {"isConstantChanged", &M::isConstantChanged},
            {"isMultiDocumentChanged", &M::isMultiDocumentChanged},
            {"isSingleDocumentChanged", &M::isSingleDocumentChanged},
            {"isFileChanged", &M::isFileChanged},
            {"unitChanged", &M::unitChanged},
            {"overrideUnitChanged", &M::overrideUnitChanged},
            {"detectedUnitChanged", &M::detectedUnitChanged},
            {"dirtyPlots", &M::dirtyPlots},
            {"invalidated", &M::invalidated},
        };
        for (const auto& [name, signal] : table)
            QObject::connect(f, signal, &m_context, [this, n = name] { names.push_back(n); });
    }
    int count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    std::vector<std::string> names;

private:
    // Receiver of the connections. It is declared after the names and so destroyed before them,
    // which ends the connections while the vector still exists.
    QObject m_context;
};
