// Writes what qmllint needs to know of the modules "Vurkware.tyxir" and "Vurkware.tyxui", which
// the libraries register at run time and so ship no type descriptions: one folder per module with
// its qmldir and a qmltypes file made from the meta-objects of the types the calibration views
// name, and of every object type reachable from them through properties, methods and bases.
// Usage: usercal_lint_types <output folder>
#include "tyx/test/QmlLintTypes.h"
#include "tyxir/InitPlugin.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/GraphViewItem.h"
#include "tyxir/usercal/FovCalculatorModel.h"
#include "tyxir/usercal/UserCalibrationGraph.h"
#include "tyxir/usercal/UserCalibrationGraphItem.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"
#include "tyxui/WidgetFileDialog.h"
#include "tyxui/tyxui.h"

#include <QGuiApplication>

namespace {

// The types the views name as elements or whose enumerations they read.
const tyx::test::SQmlLintExport kExports[] = {
    {"Vurkware.tyxir", &UserCalibrationModel::staticMetaObject},
    {"Vurkware.tyxir", &DocumentModel::staticMetaObject},
    {"Vurkware.tyxir", &UserCalibrationGraph::staticMetaObject},
    {"Vurkware.tyxir", &UserCalibrationGraphItem::staticMetaObject},
    {"Vurkware.tyxir", &UserCalibrationPageModel::staticMetaObject},
    {"Vurkware.tyxir", &UserCalibrationReflectedRadianceModel::staticMetaObject},
    {"Vurkware.tyxir", &FovCalculatorModel::staticMetaObject},
    {"Vurkware.tyxir", &GraphView::staticMetaObject},
    {"Vurkware.tyxir", &GraphViewItem::staticMetaObject},
    {"Vurkware.tyxui", &WidgetFileDialog::staticMetaObject},
    {"Vurkware.tyxui", &ObjectListModel::staticMetaObject},
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    tyxirInitPlugin(nullptr);
    tyxuiInitPlugin();
    return tyx::test::WriteQmlLintTypes(argv[1], kExports) ? 0 : 1;
}
