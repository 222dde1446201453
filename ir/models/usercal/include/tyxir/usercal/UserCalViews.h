#pragma once
// Where a host finds the calibration editor's views in libtyxir's resources: the editor item,
// which pulls in its forms, dialogs, popups, controls, icons and pictures beside it.
inline constexpr const char* kUserCalConfigItemUrl = "qrc:/usercal/UserCalConfigItem.qml";
