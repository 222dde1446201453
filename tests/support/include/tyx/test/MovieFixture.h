#pragma once
// Movies for the file tests: header records of a chosen pixel type, preset count and superframing,
// with a factory calibration and NUCs, and frames of a known pattern with per-frame records.
#include "tyx/Pixel.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstdint>
#include <vector>

namespace tyx::test {

struct SMovieSpec {
    tyx::EDataType type = tyx::UInt16;
    unsigned width = 7, height = 5;
    unsigned presets = 1;
    bool superframing = false;
    bool calibration = true; // a factory calibration and a NUC per preset
    unsigned frames = 8;
};

inline tyx::reduce::CReduceObjectArray MakeHeader(const SMovieSpec& spec) {
    tyx::reduce::CReduceObjectArray objects;
    auto info = objects.GetSourceInfo(true);
    info->valid = true;
    info->camera = "Fixture";
    info->dataType = spec.type;
    info->pixelType = tyx::DataTypeToPixelType(spec.type);
    info->imageWidth = info->frameWidth = static_cast<std::uint16_t>(spec.width);
    info->imageHeight = info->frameHeight = static_cast<std::uint16_t>(spec.height);
    info->adBits = 14;
    info->superframing = spec.superframing;
    info->presetSequencing = spec.presets > 1;
    for (unsigned p = 0; p < spec.presets; ++p) {
        info->presetInfo[p].available = true;
        info->presetInfo[p].intTime = 0.5 * (p + 1);
        info->presetInfo[p].intTimeValid = true;
    }
    auto parameters = objects.GetObjectParameters(true);
    parameters->valid = true;
    parameters->emissivity = 0.95f;
    if (spec.calibration)
        for (unsigned p = 0; p < spec.presets; ++p) {
            auto cal = objects.GetObjectByType<tyx::reduce::CTarnbeckFactoryCalReduceObject>(
                static_cast<int>(p), true);
            cal->valid = true;
            cal->tmax = 100.0f + static_cast<float>(p);
            auto nuc = objects.GetCorrection(static_cast<unsigned char>(p), true);
            nuc->Create(static_cast<std::uint16_t>(spec.width), static_cast<std::uint16_t>(spec.height),
                        static_cast<int>(p), tyx::reduce::CCorrectionReduceObject::TableAll);
            nuc->valid = true;
            nuc->gain()[0] = 1.5f + static_cast<float>(p);
        }
    return objects;
}

// The samples of a frame: a byte pattern that differs per frame and per byte.
inline std::vector<std::uint8_t> FrameBytes(const SMovieSpec& spec, unsigned frame) {
    std::vector<std::uint8_t> bytes(spec.width * spec.height * tyx::DataTypeSize(spec.type));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + frame * 13 + 1);
    // Floating-point samples stay finite numbers so that comparisons by value hold too.
    if (spec.type == tyx::Flt32)
        for (std::size_t i = 0; i < bytes.size() / 4; ++i)
            reinterpret_cast<float*>(bytes.data())[i] = static_cast<float>(i) + 0.25f * frame;
    if (spec.type == tyx::Flt64)
        for (std::size_t i = 0; i < bytes.size() / 8; ++i)
            reinterpret_cast<double*>(bytes.data())[i] = static_cast<double>(i) - 0.5 * frame;
    return bytes;
}

inline unsigned char PresetOf(const SMovieSpec& spec, unsigned frame) {
    return static_cast<unsigned char>(frame % spec.presets);
}

// The records that go with frame: its frame information (number, time and an extra value on
// odd frames) and, on frame 3, object parameters of its own.
inline tyx::reduce::CReduceObjectArray FrameObjects(const tyx::reduce::CReduceObjectArray& header,
                                                    const SMovieSpec& spec, unsigned frame) {
    tyx::reduce::CReduceObjectArray objects = header;
    const unsigned char preset = PresetOf(spec, frame);
    tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject> info(new tyx::reduce::CFrameInfoReduceObject);
    info->setPreset(preset);
    info->valid = info->dataValid = true;
    info->frameNumber = 1000 + frame;
    info->framePreset = preset;
    info->time = tyx::CDateTime::NewTimestamp(637000000000000000LL + frame * 100000LL, 0);
    if (frame % 2)
        info->extra.AddPlaceholder("Shutter", frame % 4 == 1 ? "open" : "closed", "string");
    objects.push_back(tyx::TSharedPtr<tyx::reduce::IReduceObject>(info));
    if (frame == 3) {
        for (auto& object : objects)
            if (object && object->typeID() == tyx::reduce::CObjectParametersReduceObject::classTypeID()) {
                tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> own(
                    new tyx::reduce::CObjectParametersReduceObject);
                own->valid = true;
                own->emissivity = 0.5f;
                object = own;
            }
    }
    return objects;
}

// Writes the whole movie through an imager file that Create has made.
inline bool WriteFrames(tyx::file::IImagerFile& file, const tyx::reduce::CReduceObjectArray& header,
                        const SMovieSpec& spec) {
    for (unsigned f = 0; f < spec.frames; ++f) {
        auto objects = FrameObjects(header, spec, f);
        auto bytes = FrameBytes(spec, f);
        if (!file.PutFrame(bytes.data(), PresetOf(spec, f), objects))
            return false;
    }
    return true;
}

} // namespace tyx::test
