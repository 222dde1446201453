#pragma once
// CSignalLog, one spy over every signal of a set of objects: it records each emission as
// "<prefix><signal name>" in emission order, with the thread it arrived on.
#include <QMetaMethod>
#include <QObject>
#include <QStringList>
#include <QThread>

class CSignalLog : public QObject {
    Q_OBJECT
public:
    // Listens to every signal that object's class declares itself (not those of its bases but
    // ControllerModel's hasNucMaskChanged, which no model here emits).
    void Watch(QObject* object, const QString& prefix = QString()) {
        const QMetaObject* meta = object->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal) {
                m_prefixes.insert(object, prefix);
                connect(object, method, this, slot, Qt::DirectConnection);
            }
        }
    }
    QStringList names;
    bool offThread = false;

    void clear() {
        names.clear();
        offThread = false;
    }

public slots:
    void record() {
        if (QThread::currentThread() != thread())
            offThread = true;
        const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
        names.append(m_prefixes.value(sender()) + QString::fromLatin1(signal.name()));
    }

private:
    QMultiHash<QObject*, QString> m_prefixes;
};
