#pragma once
// Files on disk as the calibration editor tests look at them: a path as the URL the editor takes,
// a file's bytes, and the reduce objects an imagery file's header holds.
#include "tyx/FileSystem.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/ReduceObject.h"

#include <QString>
#include <QUrl>

#include <fstream>
#include <sstream>
#include <string>

namespace usercaltest {

inline QString Url(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString();
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reduce objects a movie's header holds now (none when it does not open).
inline tyx::reduce::CReduceObjectArray Records(const std::string& path) {
    tyx::reduce::CReduceObjectArray objects;
    auto file = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), tyx::CString(path), 2);
    if (file) {
        file->GetReduceObjects(objects);
        file->Close();
    }
    return objects;
}

} // namespace usercaltest
