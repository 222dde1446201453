// A UI test plug-in, made several times from this source with the build's definitions:
//   TYX_TEST_FAMILY_ONLY  1: accepts controllers of the test family only; 0: any controller
//   TYX_TEST_ANSWER       what the entry answers after it has registered
//   TYX_TEST_QML          the QML path it gives
//   TYX_TEST_NUC_MASK     what its models answer for hasNucMask
// Its models are named after the plug-in (objectName TYX_TEST_QML), so that a test can tell which
// creator made one. With TYXCAMUI_TEST_SLOW_ENTRY set the entry dawdles, so that other threads
// meet a running loader.
#include "tyx/cam/Export.h"
#include "tyx/cam/ui/ControllerModel.h"
#include "tyx/cam/ui/ControllerModelFactory.h"

#if TYX_TEST_FAMILY_ONLY
#include "TestUiController.h"
#endif

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

class CTestModel : public ControllerModel {
public:
    using ControllerModel::ControllerModel;
    uchar hasNucMask() const override { return TYX_TEST_NUC_MASK; }
};

bool CreateModelForController(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent,
                              QObject*& model, QString& qml) {
#if TYX_TEST_FAMILY_ONLY
    if (!dynamic_cast<tyx::cam::test::CTestUiController*>(controller.get()))
        return false;
#else
    if (!controller)
        return false;
#endif
    model = new CTestModel(parent);
    model->setObjectName(QStringLiteral(TYX_TEST_QML));
    qml = QStringLiteral(TYX_TEST_QML);
    return true;
}

} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    if (std::getenv("TYXCAMUI_TEST_SLOW_ENTRY"))
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The factory is complete while the loader runs: the entry reaches it without recursion.
    if (!tyx::cam::ui::controllerModelFactory()->Register(&CreateModelForController))
        return false;
    return TYX_TEST_ANSWER;
}
