#pragma once
// A measurement function of the root model's registry whose boolean value a test drives through a
// document's distance: true exactly when the distance exceeds 5. The chained form reads the
// distance through a second function, as record conditions built on other functions do.
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/ObjectParametersModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <QUuid>

inline MeasurementFunctionModel* DistanceAbove5(PyrroxModel& root, DocumentModel* doc, bool chained = false) {
    doc->setUuid(QUuid::createUuid());
    doc->setModuleName(QStringLiteral("distance"));
    doc->objectParameters()->setOverride(true);
    MeasurementFunctionsModel* functions = root.measurementFunctions();
    const QString distance = QStringLiteral("doc[\"distance\"].objPar.dist");
    if (!chained)
        return functions->createFunction(QStringLiteral("far"), QColor(), distance + QStringLiteral(" > 5"),
                                         tyx::StandardUnit::Error);
    functions->createFunction(QStringLiteral("distance"), QColor(), distance, tyx::StandardUnit::Error);
    return functions->createFunction(QStringLiteral("far"), QColor(),
                                     QStringLiteral("meas[\"distance\"] > 5"), tyx::StandardUnit::Error);
}

inline void SetDistance(DocumentModel* doc, float distance) {
    doc->objectParameters()->setDistance(distance);
}
