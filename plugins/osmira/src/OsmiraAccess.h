#pragma once
// The Osmira controller's typed access to one camera node, shared by the files that define its
// operations, and the paths of the numbered nodes. Node types as the camera holds them: text,
// bool, int32 and double; an int32 node is read into the operation's width (8 bits, int,
// unsigned), a double node into double or float. Enumerations travel as the camera's texts,
// compared exactly, case included.
//
// The camera numbers NUCs, NUC tables and channels from 1 and the controller's operations from 0:
// the path helpers add the one, so that no operation does it itself. Filter-wheel slots are
// numbered from 0 on both sides.
#include "OsmiraController.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace tyx::cam {

namespace osmira {

// The table's getter and setter of each width.
template <class T> struct TAccess;
#define TYX_OSMIRA_ACCESS(T, get, set)                                                                       \
    template <> struct TAccess<T> {                                                                          \
        static constexpr auto kGet = &tyx::res::SResApi::get;                                                \
        static constexpr auto kSet = &tyx::res::SResApi::set;                                                \
    };
TYX_OSMIRA_ACCESS(bool, getBool, setBool)
TYX_OSMIRA_ACCESS(std::uint8_t, getUInt8, setUInt8)
TYX_OSMIRA_ACCESS(std::uint16_t, getUInt16, setUInt16)
TYX_OSMIRA_ACCESS(std::int32_t, getInt32, setInt32)
TYX_OSMIRA_ACCESS(std::uint32_t, getUInt32, setUInt32)
TYX_OSMIRA_ACCESS(double, getFlt64, setFlt64)
#undef TYX_OSMIRA_ACCESS

// The value of an enumeration whose camera text is text; false when no text is equal.
template <class E> bool FromCameraText(const char* text, E& value) {
    for (int v = 0; const char* candidate = IOsmiraController::CameraText(static_cast<E>(v)); ++v) {
        if (std::strcmp(candidate, text) == 0) {
            value = static_cast<E>(v);
            return true;
        }
    }
    return false;
}

// ".nuc.nuc" + (nuc + 1) + "." + part.
inline tyx::CString NucPath(unsigned int nuc, const char* part) {
    return tyx::CString::FromFormat("%s%u.%s", COsmiraController::REG_NUCX, nuc + 1, part);
}

// ".irdetector.config.table" + (table + 1) + suffix.
inline tyx::CString TablePath(unsigned char table, const char* suffix) {
    return tyx::CString::FromFormat("%s%u%s", COsmiraController::REG_PRESET, table + 1u, suffix);
}

// ".irdetector.config.TIOrder.ch" + (channel + 1).
inline tyx::CString ChannelPath(unsigned char channel) {
    return tyx::CString::FromFormat("%s%u", COsmiraController::REG_PRESET_ORDER, channel + 1u);
}

// ".motors.wheel.slot" + slot + suffix: the camera numbers its slots from 0, as the caller does.
inline tyx::CString SlotPath(unsigned char slot, const char* suffix) {
    return tyx::CString::FromFormat("%s%u%s", COsmiraController::REG_WHEEL_SLOT, static_cast<unsigned>(slot),
                                    suffix);
}

// The text cut to a field of size bytes with its terminator, at the last whole UTF-8 character.
inline std::string FieldText(const tyx::CString& text, std::size_t size) {
    std::string field(size, '\0');
    tyx::StrCpy(field.data(), text.c_str(), size);
    field.resize(std::strlen(field.c_str()));
    if (field.size() < text.length()) {
        // A character whose bytes did not all fit is left out.
        std::size_t lead = field.size();
        while (lead > 0 && (static_cast<unsigned char>(field[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0 && (static_cast<unsigned char>(field[lead - 1]) & 0x80) != 0) {
            const unsigned char first = static_cast<unsigned char>(field[lead - 1]);
            const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
            if (field.size() - (lead - 1) < length)
                field.resize(lead - 1);
        }
    }
    return field;
}

} // namespace osmira

template <class T> inline bool COsmiraController::Read(const char* path, T& value) {
    if constexpr (std::is_enum_v<T>) {
        tyx::CString text;
        return Read(path, text) && osmira::FromCameraText(text.c_str(), value);
    } else if constexpr (std::is_same_v<T, float>) {
        // A double node, rounded to float by the tree library.
        float read = 0;
        if (m_api.getFlt32(mTree, path, &read) != reserrOk)
            return false;
        value = read;
        return true;
    } else {
        T read{};
        if ((m_api.*osmira::TAccess<T>::kGet)(mTree, path, &read) != reserrOk)
            return false;
        value = read;
        return true;
    }
}

template <class T> inline bool COsmiraController::Write(const char* path, T value) {
    if constexpr (std::is_enum_v<T>) {
        // A value outside the enumeration touches nothing.
        const char* text = CameraText(value);
        return text && Write(path, text);
    } else {
        return (m_api.*osmira::TAccess<T>::kSet)(mTree, path, value, true) == reserrOk;
    }
}

} // namespace tyx::cam
