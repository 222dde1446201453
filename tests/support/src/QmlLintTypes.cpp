// The qmltypes writer behind the qmllint steps of the view tests.
#include "tyx/test/QmlLintTypes.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QTextStream>
#include <QValidator>

#include <map>
#include <set>

namespace tyx::test {
namespace {

// Bases that QtQuick's own type descriptions already hold.
bool IsQtBase(const QMetaObject* meta) {
    return meta == &QObject::staticMetaObject || meta == &QQuickItem::staticMetaObject ||
           meta == &QQuickPaintedItem::staticMetaObject || meta == &QAbstractItemModel::staticMetaObject ||
           meta == &QAbstractListModel::staticMetaObject || meta == &QValidator::staticMetaObject;
}

// A C++ type name as the type descriptions spell it: pointers marked apart.
QString TypeName(QByteArray name, bool* pointer) {
    *pointer = name.endsWith('*');
    if (*pointer)
        name.chop(1);
    return QString::fromLatin1(name.trimmed());
}

const QMetaObject* ObjectType(const QByteArray& name) {
    if (!name.endsWith('*'))
        return nullptr;
    return QMetaType::fromName(name).metaObject();
}

class CWriter {
public:
    void Add(const QMetaObject* meta, const QString& module) {
        for (; meta != nullptr && !IsQtBase(meta); meta = meta->superClass()) {
            const QString name = QString::fromLatin1(meta->className());
            if (!m_types.emplace(name, SType{meta, module}).second) {
                if (!module.isEmpty())
                    m_types[name].module = module;
                return;
            }
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
                Add(ObjectType(meta->property(i).typeName()), {});
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                Add(ObjectType(method.typeName()), {});
                for (const QByteArray& parameter : method.parameterTypes())
                    Add(ObjectType(parameter), {});
            }
        }
    }

    // A module's file holds its exported types; the first module's also holds the types reached
    // from them, unexported, and it depends on the others.
    bool Write(const QString& folder, const QString& module, bool first, const std::set<QString>& all) const {
        const QString dir =
            folder + QLatin1Char('/') + QString(module).replace(QLatin1Char('.'), QLatin1Char('/'));
        if (!QDir().mkpath(dir))
            return false;
        QFile qmldir(dir + QStringLiteral("/qmldir"));
        QFile types(dir + QStringLiteral("/types.qmltypes"));
        if (!qmldir.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !types.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QTextStream dirOut(&qmldir);
        dirOut << "module " << module << "\ntypeinfo types.qmltypes\ndepends QtQuick\n";
        if (first)
            for (const QString& other : all)
                if (other != module)
                    dirOut << "depends " << other << '\n';
        QTextStream out(&types);
        out << "import QtQuick.tooling 1.2\n\nModule {\n";
        for (const auto& [name, type] : m_types)
            if (type.module == module || (first && type.module.isEmpty()))
                WriteComponent(out, name, type);
        out << "}\n";
        return out.status() == QTextStream::Ok;
    }

private:
    struct SType {
        const QMetaObject* meta = nullptr;
        QString module;
    };

    // A list of values (QList<QUrl>) is a list property of its element type.
    static void WriteType(QTextStream& out, QByteArray cppType) {
        const bool list =
            cppType.startsWith("QList<") && cppType.endsWith('>') && cppType != "QList<QObject*>";
        if (list)
            cppType = cppType.mid(6, cppType.size() - 7);
        bool pointer = false;
        out << "; type: \"" << TypeName(cppType, &pointer) << '"';
        if (pointer)
            out << "; isPointer: true";
        if (list)
            out << "; isList: true";
    }

    void WriteComponent(QTextStream& out, const QString& name, const SType& type) const {
        const QMetaObject* meta = type.meta;
        out << "    Component {\n        name: \"" << name << "\"\n        accessSemantics: \"reference\"\n";
        if (meta->superClass() != nullptr)
            out << "        prototype: \"" << meta->superClass()->className() << "\"\n";
        if (!type.module.isEmpty()) {
            // A type in a C++ namespace is exported under its class name alone.
            out << "        exports: [\"" << type.module << '/' << name.section(QStringLiteral("::"), -1)
                << " 1.0\"]\n";
            out << "        exportMetaObjectRevisions: [256]\n";
        }
        for (int i = meta->enumeratorOffset(); i < meta->enumeratorCount(); ++i) {
            const QMetaEnum e = meta->enumerator(i);
            out << "        Enum { name: \"" << e.name() << "\"; values: [";
            for (int k = 0; k < e.keyCount(); ++k)
                out << (k ? ", " : "") << '"' << e.key(k) << '"';
            out << "] }\n";
        }
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            out << "        Property { name: \"" << p.name() << '"';
            WriteType(out, p.typeName());
            if (!p.isWritable())
                out << "; isReadonly: true";
            out << " }\n";
        }
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.access() == QMetaMethod::Private)
                continue;
            const bool signal = m.methodType() == QMetaMethod::Signal;
            out << "        " << (signal ? "Signal" : "Method") << " {\n            name: \"" << m.name()
                << "\"\n";
            if (!signal && QByteArray(m.typeName()) != "void") {
                out << "           ";
                WriteType(out, m.typeName());
                out << '\n';
            }
            const QList<QByteArray> names = m.parameterNames();
            const QList<QByteArray> parameterTypes = m.parameterTypes();
            for (qsizetype k = 0; k < parameterTypes.size(); ++k) {
                out << "            Parameter { name: \""
                    << (names.value(k).isEmpty() ? "arg" : names.value(k)) << k << '"';
                WriteType(out, parameterTypes[k]);
                out << " }\n";
            }
            out << "        }\n";
        }
        out << "    }\n";
    }

    std::map<QString, SType> m_types;
};

} // namespace

bool WriteQmlLintTypes(const char* folder, std::span<const SQmlLintExport> exports) {
    CWriter writer;
    std::set<QString> modules;
    for (const SQmlLintExport& e : exports) {
        writer.Add(e.meta, QString::fromLatin1(e.module));
        modules.insert(QString::fromLatin1(e.module));
    }
    for (const QString& module : modules)
        if (!writer.Write(QString::fromLocal8Bit(folder), module, module == *modules.begin(), modules))
            return false;
    return true;
}

} // namespace tyx::test
