#pragma once
// WriteQmlLintTypes: what qmllint needs to know of QML modules that the project's libraries
// register at run time and so ship without type descriptions. For each module it writes a folder
// with its qmldir and a qmltypes file made from the meta-objects of the types the views name, and
// of every object type reachable from them through properties, methods and bases; the first
// module (in name order) also holds the reached types and depends on the others.
#include <QMetaObject>

#include <span>

namespace tyx::test {

struct SQmlLintExport {
    const char* module;
    const QMetaObject* meta;
};

// Writes below folder; false when a file cannot be written.
bool WriteQmlLintTypes(const char* folder, std::span<const SQmlLintExport> exports);

} // namespace tyx::test
