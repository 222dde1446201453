// Qt Quick Test host of the plot series: registers GraphViewItem under the library's module before
// any test file is loaded and hands the QML tests buffers over lists that C++ owns.
#include "tyxir/graph/GraphViewItem.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class CBuffers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QtTypedBuffer* shortBuffer READ shortBuffer CONSTANT)
    Q_PROPERTY(QtTypedBuffer* longBuffer READ longBuffer CONSTANT)

public:
    QtTypedBuffer* shortBuffer() { return &m_shortBuffer; }
    QtTypedBuffer* longBuffer() { return &m_longBuffer; }

    // Back to the lists the tests start from: 1.5, -2, 7 and the counts 0 … 4.
    Q_INVOKABLE void reset() {
        m_short = {1.5, -2, 7};
        m_long = {0, 1, 2, 3, 4};
        emit m_shortBuffer.updated();
        emit m_longBuffer.updated();
    }
    // The owner appends a sample and tells the buffer's listeners, as a plot model does.
    Q_INVOKABLE void appendToLong(int value) {
        m_long.append(static_cast<unsigned short>(value));
        emit m_longBuffer.updated();
    }

private:
    QList<double> m_short;
    QList<unsigned short> m_long;
    QtTypedBuffer m_shortBuffer{&m_short};
    QtTypedBuffer m_longBuffer{&m_long};
};

class CSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        qmlRegisterType<GraphViewItem>("Vurkware.tyxir", 1, 0, "GraphViewItem");
        m_buffers.reset();
        engine->rootContext()->setContextProperty(QStringLiteral("buffers"), &m_buffers);
    }

private:
    CBuffers m_buffers;
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_graph_qml, CSetup)
#include "tst_graph_qml.moc"
