// The export model's format classes, read from the one format table.
#include "tyxir/export/ExportModel.h"

#include "ExportFormats.h"

bool ExportModel::IsDataFormat(EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row && row->data;
}

bool ExportModel::IsRenderedFormat(EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row && row->rendered;
}
