#pragma once
// The serial ports a remote trigger can watch.
#include "tyxir/Export.h"

#include <QString>
#include <QStringList>

// The serial device nodes of "/dev" as full paths, in the order of the directory's entries (not
// sorted): the entries whose names begin with one of the serial node prefixes of this platform
// ("ttyS", "ttyUSB", "ttyACM") and that stat accepts. Empty when "/dev" cannot be read.
TYXIR_EXPORT QStringList EnumSerialPorts();
// The same over another folder (a scratch folder in tests); paths are directory + "/" + name.
TYXIR_EXPORT QStringList EnumSerialPorts(const QString& directory);
