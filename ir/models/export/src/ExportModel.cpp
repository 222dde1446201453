// The export model's format classes.
#include "tyxir/export/ExportModel.h"

#include "ExportFormats.h"

ExportModel::ExportModel(QObject* parent) : QObject(parent) {}

ExportModel::~ExportModel() = default;

bool ExportModel::IsDataFormat(EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row && row->data;
}

bool ExportModel::IsRenderedFormat(EEXPORT_FORMAT format) {
    const auto* row = exportformats::Find(format);
    return row && row->rendered;
}
