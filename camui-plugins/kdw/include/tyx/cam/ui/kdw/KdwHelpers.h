#pragma once
// The Kdw camera UI plug-in's exported functions besides its entry: its resources and the string
// and path helpers, which its views and the plug-ins built on it share. Both kinds of separator,
// "/" and "\", count in paths, since camera file names come from cameras and computers of either
// kind.
#include "tyx/cam/Export.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

// Registers the plug-in's compiled-in Qt resources (the tree "kdw/"), as its entry does first.
TYXCAM_PLUGIN_EXPORT void initResources();

// Everything after the last separator of path; path itself when it holds none.
TYXCAM_PLUGIN_EXPORT QString GetFilename(QString path);
// a and b joined with exactly one separator at the joint: a separator on both sides keeps one, a
// separator on one side is kept as it is, none gets "/"; an empty piece gives the other.
TYXCAM_PLUGIN_EXPORT QString MakePath(QString a, QString b);
// The pieces folded from first to last with the two-piece form; an empty list gives "".
TYXCAM_PLUGIN_EXPORT QString MakePath(std::initializer_list<QString> pieces);
// False when s holds one of / \ : * ? " < > |, which file systems refuse in a name.
TYXCAM_PLUGIN_EXPORT bool isFileSystemSafe(QString s);
// A file-system-safe name without ".", as camera tags must be.
TYXCAM_PLUGIN_EXPORT bool isTagSafe(QString s);
// The name of a camera board type; "Error" for a type the family does not have.
TYXCAM_PLUGIN_EXPORT const char* BoardTypeText(std::uint8_t boardType);
