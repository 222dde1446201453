#pragma once
// The header records of the UInt16 movies the tests give the stand-in movie service (as its
// information files) or write themselves, and the information file of one service movie.
#include "tyx/FileSystem.h"
#include "tyx/reduce/InfoFile.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstdint>
#include <string>

inline tyx::reduce::CReduceObjectArray ServiceMovieHeader(unsigned width, unsigned height) {
    tyx::reduce::CReduceObjectArray objects;
    auto info = objects.GetSourceInfo(true);
    info->valid = true;
    info->camera = "Test";
    info->dataType = tyx::UInt16;
    info->pixelType = tyx::DataTypeToPixelType(tyx::UInt16);
    info->imageWidth = info->frameWidth = static_cast<std::uint16_t>(width);
    info->imageHeight = info->frameHeight = static_cast<std::uint16_t>(height);
    info->adBits = 14;
    return objects;
}

// Writes directory/<movie>.info, which the service started with --info-dir directory delivers.
inline bool WriteServiceInformation(const std::string& directory, const std::string& movie, unsigned width,
                                    unsigned height) {
    auto objects = ServiceMovieHeader(width, height);
    return tyx::reduce::SaveInfoFile(tyx::fileSystem(), (directory + "/" + movie + ".info").c_str(), objects,
                                     0);
}
