// The export settings' defaults and the naming of the output files.
#include "tyxir/export/ExportSettings.h"

#include "ExportFormats.h"

#include "tyx/Path.h"

#include <QStandardPaths>

namespace {

// Builds the names and paths of the exported files from directory, name, extension and format.
// outputNameWithExtension settles the extension, and both path methods start from its result, so a
// frame's file and the displayed pattern share one base. The accepted extensions are matched by
// the case rule of the format's row, and null entries in the list are skipped.
bool EndsWithAccepted(const QString& name, const exportformats::SFormat& row) {
    const Qt::CaseSensitivity cs = row.exactCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const char* extension : row.accepted)
        if (extension && name.endsWith(QLatin1String(extension), cs))
            return true;
    return false;
}

tyx::CString Utf8(const QString& text) {
    return tyx::CString(text.toUtf8().toStdString());
}

// The path with `insert` between its name and its extension.
tyx::CString WithSuffix(const tyx::CString& path, const tyx::CString& insert) {
    return tyx::path::RemoveExtension(path) + insert + tyx::path::GetExtension(path);
}

} // namespace

ExportSettings::ExportSettings()
    : outputDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {}

QString ExportSettings::outputNameWithExtension() const {
    const QString name = outputName + outputExtension;
    const auto* row = exportformats::Find(exportFormat);
    if (!row || EndsWithAccepted(name, *row))
        return name;
    // The default is appended, not swapped in: "run.v2" with a default of ".mp4" becomes
    // "run.v2.mp4".
    return name + QLatin1String(row->defaultExtension);
}

tyx::CString ExportSettings::GetFilenameForFrame(long long frame) const {
    const tyx::CString path = tyx::path::MakePath(Utf8(outputDir), Utf8(outputNameWithExtension()), '/');
    // Frame -1 asks for the path without a number; frame 7 turns "run.png" into "run_7.png", with
    // no padding zeros.
    if (frame == -1)
        return path;
    return WithSuffix(path, tyx::CString::FromFormat("_%lld", frame));
}

tyx::CString ExportSettings::GetMultipleFilenamePatternForDisplay() const {
    return WithSuffix(tyx::path::MakePath(Utf8(outputDir), Utf8(outputNameWithExtension()), '/'), "_*");
}
