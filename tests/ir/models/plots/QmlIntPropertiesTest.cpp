// Properties that QML binds as numbers: declared in QML with literals, read by bindings, and set
// through the meta-object with values that their C++ range cannot hold, which are refused.
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyxir/document/ImageEnhancementModel.h"
#include "tyxir/plots/HistogramModel.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <functional>
#include <memory>

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "test_ir_qml_int_properties";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// Creates the QML text's object; null with the errors reported when it does not compile.
std::unique_ptr<QObject> Create(QQmlEngine& engine, const char* text) {
    QQmlComponent component(&engine);
    component.setData(text, QUrl(QStringLiteral("file:///int_properties.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

TEST(QmlIntProperties, LiteralsInQmlDeclarationsSetThem) {
    App();
    qmlRegisterType<HistogramModel>("IntProperties", 1, 0, "HistogramModel");
    qmlRegisterType<ImageEnhancementModel>("IntProperties", 1, 0, "ImageEnhancementModel");
    const struct {
        const char* text;
        const char* property;
        int expected;
    } cases[] = {
        {"import IntProperties 1.0\nHistogramModel { numClasses: 300 }", "numClasses", 300},
        {"import IntProperties 1.0\nHistogramModel { numClasses: 65535 }", "numClasses", 65535},
        {"import IntProperties 1.0\nImageEnhancementModel { ddeSharpness: 9 }", "ddeSharpness", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QQmlEngine engine;
        std::unique_ptr<QObject> object = Create(engine, c.text);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->property(c.property), QVariant(c.expected));
        // A binding reads it as a number.
        engine.rootContext()->setContextProperty(QStringLiteral("target"), object.get());
        std::unique_ptr<QObject> reader =
            Create(engine, (std::string("import QtQml\nQtObject { property int value: target.") + c.property +
                            " + 1 }")
                               .c_str());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->property("value").toInt(), c.expected + 1);
    }
}

TEST(QmlIntProperties, ValuesOutsideTheRangeAreRefused) {
    App();
    HistogramModel histogram;
    ImageEnhancementModel enhancement;
    tyx::cam::SCameraInfo record;
    tyx::cam::ui::CameraInfo camera(record, nullptr);
    const struct {
        QObject* object;
        const char* property;
        int taken; // set first, and kept
        int refused[3];
    } cases[] = {
        {&histogram, "numClasses", 512, {0, -1, 65536}}, {&enhancement, "ddeSharpness", 7, {-1, 256, 263}},
        {&camera, "width", 640, {-1, 65536, 70000}},     {&camera, "height", 480, {-1, 65536, 65537}},
        {&camera, "cropLeft", 3, {-3, 65536, 1 << 20}},  {&camera, "cropTop", 4, {-4, 65536, 1 << 20}},
        {&camera, "cropRight", 5, {-5, 65536, 1 << 20}}, {&camera, "cropBottom", 6, {-6, 65536, 1 << 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        ASSERT_TRUE(c.object->setProperty(c.property, c.taken));
        EXPECT_EQ(c.object->property(c.property).toInt(), c.taken);
        for (int value : c.refused) {
            SCOPED_TRACE(value);
            c.object->setProperty(c.property, value);
            EXPECT_EQ(c.object->property(c.property).toInt(), c.taken);
        }
    }
}

} // namespace
