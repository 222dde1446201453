#pragma once
// The device through which RecordSettingsModel::save writes its file. By default the file itself;
// a test puts a device between them that fails part way, to see the previous file survive.
#include <QIODevice>

#include <functional>
#include <memory>

namespace tyx::ir::recordsettings {

// Makes the device the XML goes to from the opened file; a null answer writes to the file.
using SaveDeviceMaker = std::function<std::unique_ptr<QIODevice>(QIODevice& file)>;

// Replaces the maker (an empty one restores the default); the previous one is returned.
SaveDeviceMaker SetSaveDeviceMaker(SaveDeviceMaker maker);

} // namespace tyx::ir::recordsettings
