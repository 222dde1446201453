// The export formats' classes, read from the one format table.
#include "tyxir/export/ExportEnums.h"

#include "ExportFormats.h"

bool ExportEnums::IsDataFormat(EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row && row->data;
}

bool ExportEnums::IsRenderedFormat(EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row && row->rendered;
}
