// What a write below ".system.lens." does on the emulated camera, and the camera's event queue:
// the lens rules of the value-set callback (CKDWEmulatorDevice::LensWrite). They act only on a
// camera whose image has a motorised focus (the lens thread is running); on the others every lens
// node is a plain stored value, as before.
//
// Focus and zoom moves start the motors of EmulatorLens.h: moves at a speed (".focusMove",
// ".fovMove", speed -3 to 3, 0 stops), paced moves (".focusPacedMove", ".fovPacedMove", percent
// of full pace, 0 stops), moves to a position (".focusPos", ".focusMoveTo", ".fov", ".fovMoveTo"),
// relative moves (".focusMoveBy", ".fovMoveBy"), the ends of travel (".focusNear", ".focusFar",
// ".fovGoMin", ".fovGoMax") and the two positions of a two-position lens (".fovState" "Wide" the
// zoom minimum, "Narrow" its maximum). Focus to a distance (".focusToDistance", metres) runs the
// focus to the position of that distance between ".focusToDistanceMin" (the focus minimum) and
// ".focusToDistanceMax" (the maximum), linear in the inverse distance, as a lens's scale is.
// Auto-focus (".autoFocusFast", ".autoFocusFull") reports the status "Focusing" (code 2), runs the
// focus to the sharp position of the emulated scene (the middle of the range) and reports "Done"
// (code 1) on arrival.
//
// Lens states are files of the lens-state directory (".stateDir") holding the focus and zoom
// positions and the field of view as "key=value" lines: ".stateSave" writes the file named by
// ".stateSaveName", ".stateLoad" moves the lens to what the file named by ".stateLoadName" holds
// (a name without a file loads nothing); both name the state in ".stateName" and clear
// ".stateModified", which a move sets.
//
// The event queue (".system.eventQueue") holds the newest event: a change of the lens controller
// kind (".system.lens.lensType") raises event 1. The database tree cannot see reads, so an event
// stays until the next one is raised or the queue is written 0.
#include "KDWEmulatorDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace tyx::cam {

namespace {

constexpr const char* kLens = ".system.lens.";
constexpr std::size_t kLensLength = 13;
constexpr std::uint32_t kEventLensControlTypeChanged = 1;
// A lens-state file is a few short lines; anything longer is not one of ours.
constexpr std::uint32_t kLensStateMaxBytes = 4096;

using EAxis = CEmulatorLens::EAxis;

bool Number(const resSValue& v, double& out) {
    switch (v.type) {
    case resTypeBool:
        out = v.value.boolValue ? 1 : 0;
        return true;
    case resTypeInt32:
        out = v.value.int32Value;
        return true;
    case resTypeDouble:
        out = v.value.doubleValue;
        return true;
    default:
        return false;
    }
}

bool IsTrue(const resSValue& v) {
    double d = 0;
    return Number(v, d) && d != 0;
}

std::string Node(const char* leaf) {
    std::string path(kLens);
    path += leaf;
    return path;
}

std::string StateFile(resSResTree* tree, const char* nameNode) {
    const std::string name = TreeText(tree, Node(nameNode).c_str());
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    std::string path = TreeText(tree, Node("stateDir").c_str());
    path += '/';
    path += name;
    return path;
}

bool ReadFile(resSResTree* tree, const std::string& path, std::string& bytes) {
    std::uint8_t attribute = 0;
    std::uint32_t size = 0, id = 0;
    std::uint64_t time = 0;
    if (resGetFileInfo(tree, path.c_str(), &attribute, &size, &time) != reserrOk ||
        size > kLensStateMaxBytes || resGetFileID(tree, path.c_str(), &id) != reserrOk)
        return false;
    bytes.assign(size, '\0');
    return size == 0 || resReadFile(tree, id, bytes.data(), 0, size) == reserrOk;
}

// The value of "key=" in the lines of a lens-state file; false when the key is missing.
bool Field(const std::string& bytes, const char* key, std::string& value) {
    std::string wanted(key);
    wanted += '=';
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        if (bytes.compare(start, wanted.size(), wanted) == 0) {
            value = bytes.substr(start + wanted.size(), end - start - wanted.size());
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool Unsigned(const std::string& text, std::uint32_t& out) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

bool CKDWEmulatorDevice::LensWrite(resSResTree* tree, const char* path, const resSValue& value) {
    if (std::strcmp(path, ".system.lens.lensType") == 0) {
        resSetUInt32(tree, ".system.eventQueue", kEventLensControlTypeChanged, true);
        return true;
    }
    if (std::strncmp(path, kLens, kLensLength) != 0 || !m_lens.running())
        return false;
    const char* leaf = path + kLensLength;
    CEmulatorLens& lens = m_lens;
    const auto modified = [tree] { resSetBool(tree, ".system.lens.stateModified", true, true); };
    double number = 0;
    const bool isNumber = Number(value, number);

    struct SMove {
        const char* leaf;
        EAxis axis;
        enum EKind { Speed, Pace, To, By, ToMinimum, ToMaximum } kind;
    };
    static constexpr SMove kMoves[] = {
        {"focusMove", EAxis::eFocus, SMove::Speed},
        {"fovMove", EAxis::eZoom, SMove::Speed},
        {"focusPacedMove", EAxis::eFocus, SMove::Pace},
        {"fovPacedMove", EAxis::eZoom, SMove::Pace},
        {"focusPos", EAxis::eFocus, SMove::To},
        {"focusMoveTo", EAxis::eFocus, SMove::To},
        {"fov", EAxis::eZoom, SMove::To},
        {"fovMoveTo", EAxis::eZoom, SMove::To},
        {"focusMoveBy", EAxis::eFocus, SMove::By},
        {"fovMoveBy", EAxis::eZoom, SMove::By},
        {"focusNear", EAxis::eFocus, SMove::ToMinimum},
        {"focusFar", EAxis::eFocus, SMove::ToMaximum},
        {"fovGoMin", EAxis::eZoom, SMove::ToMinimum},
        {"fovGoMax", EAxis::eZoom, SMove::ToMaximum},
    };
    for (const SMove& move : kMoves) {
        if (std::strcmp(leaf, move.leaf) != 0)
            continue;
        if (!isNumber)
            return true;
        switch (move.kind) {
        case SMove::Speed:
            lens.MoveAt(move.axis, std::clamp(number, -3.0, 3.0) * CEmulatorLens::kCountsPerSpeedStep);
            break;
        case SMove::Pace:
            lens.MoveAt(move.axis,
                        std::clamp(number, -100.0, 100.0) / 100.0 * CEmulatorLens::kCountsAtFullPace);
            break;
        case SMove::To:
            lens.MoveTo(move.axis, static_cast<std::int64_t>(std::llround(number)));
            break;
        case SMove::By:
            lens.MoveBy(move.axis, static_cast<std::int64_t>(std::llround(number)));
            break;
        case SMove::ToMinimum:
        case SMove::ToMaximum:
            if (!IsTrue(value))
                return true;
            lens.MoveTo(move.axis,
                        move.kind == SMove::ToMinimum ? lens.minimum(move.axis) : lens.maximum(move.axis));
            break;
        }
        if (number != 0)
            modified();
        return true;
    }

    if (std::strcmp(leaf, "fovState") == 0) {
        if (value.type != resTypeASCII || !value.value.asciiValue)
            return true;
        if (strcasecmp(value.value.asciiValue, "Wide") == 0)
            lens.MoveTo(EAxis::eZoom, lens.minimum(EAxis::eZoom));
        else if (strcasecmp(value.value.asciiValue, "Narrow") == 0)
            lens.MoveTo(EAxis::eZoom, lens.maximum(EAxis::eZoom));
        return true;
    }
    if (std::strcmp(leaf, "focusToDistance") == 0) {
        double nearest = 0, farthest = 0;
        if (!isNumber || number <= 0 ||
            resGetDouble(tree, ".system.lens.focusToDistanceMin", &nearest) != reserrOk ||
            resGetDouble(tree, ".system.lens.focusToDistanceMax", &farthest) != reserrOk || nearest <= 0 ||
            farthest <= nearest)
            return true;
        const double distance = std::clamp(number, nearest, farthest);
        const double share = (1.0 / nearest - 1.0 / distance) / (1.0 / nearest - 1.0 / farthest);
        const double low = lens.minimum(EAxis::eFocus), high = lens.maximum(EAxis::eFocus);
        lens.MoveTo(EAxis::eFocus, static_cast<std::int64_t>(std::llround(low + share * (high - low))));
        modified();
        return true;
    }
    if (std::strcmp(leaf, "autoFocusFast") == 0 || std::strcmp(leaf, "autoFocusFull") == 0) {
        if (!IsTrue(value))
            return true;
        resSetUInt16(tree, ".system.lens.autoFocusStatusCode", 2, true);
        resSetString(tree, ".system.lens.autoFocusStatusText", "Focusing", true);
        const std::int64_t sharp =
            (std::int64_t(lens.minimum(EAxis::eFocus)) + lens.maximum(EAxis::eFocus)) / 2;
        lens.MoveTo(EAxis::eFocus, sharp);
        lens.FinishAutoFocusOnArrival();
        modified();
        return true;
    }
    if (std::strcmp(leaf, "stateSave") == 0) {
        const std::string file = StateFile(tree, "stateSaveName");
        if (!IsTrue(value) || file.empty())
            return true;
        std::string bytes("focus=");
        bytes += std::to_string(lens.position(EAxis::eFocus));
        bytes += "\nzoom=";
        bytes += std::to_string(lens.position(EAxis::eZoom));
        bytes += "\nfov=";
        bytes += TreeText(tree, ".system.lens.fovState");
        bytes += '\n';
        if (SendTreeFile(tree, file.c_str(), bytes) != reserrOk)
            return true;
        resSetString(tree, ".system.lens.stateName", TreeText(tree, ".system.lens.stateSaveName").c_str(),
                     true);
        resSetBool(tree, ".system.lens.stateModified", false, true);
        return true;
    }
    if (std::strcmp(leaf, "stateLoad") == 0) {
        const std::string file = StateFile(tree, "stateLoadName");
        std::string bytes;
        if (!IsTrue(value) || file.empty() || !ReadFile(tree, file, bytes))
            return true;
        std::string field;
        if (Field(bytes, "fov", field) && !field.empty())
            resSetString(tree, ".system.lens.fovState", field.c_str(), true);
        std::uint32_t position = 0;
        if (Field(bytes, "zoom", field) && Unsigned(field, position))
            lens.MoveTo(EAxis::eZoom, position);
        if (Field(bytes, "focus", field) && Unsigned(field, position))
            lens.MoveTo(EAxis::eFocus, position);
        resSetString(tree, ".system.lens.stateName", TreeText(tree, ".system.lens.stateLoadName").c_str(),
                     true);
        resSetBool(tree, ".system.lens.stateModified", false, true);
        return true;
    }
    return false;
}

} // namespace tyx::cam
