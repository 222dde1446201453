#pragma once
// Every signal of one object by name, in emission order, taken on the emitting thread. A test
// reads the order across signals, which one spy per signal cannot give.
#include <QMetaMethod>
#include <QObject>

#include <string>
#include <vector>

namespace tyx::test {

class CAllSignalsLog : public QObject {
public:
    explicit CAllSignalsLog(QObject* sender) : m_sender(sender) {
        const QMetaObject* meta = sender->metaObject();
        // Each signal reaches this object as a method of its own index past QObject's.
        for (int i = 0; i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                QMetaObject::connect(sender, i, this, QObject::staticMetaObject.methodCount() + i,
                                     Qt::DirectConnection);
    }
    int qt_metacall(QMetaObject::Call call, int id, void** args) override {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        Take(m_sender->metaObject()->method(id).name().toStdString());
        return -1;
    }

    std::vector<std::string> names;

protected:
    virtual void Take(std::string name) { names.push_back(std::move(name)); }

private:
    QObject* m_sender;
};

} // namespace tyx::test
