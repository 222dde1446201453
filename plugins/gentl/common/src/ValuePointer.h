#pragma once
// Reading GenTL info answers: texts by the two-call protocol (the first call of an info function
// asks for the size, the second writes into ValuePointer(text, size)) and fixed-size values.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace tyx::cam {

inline constexpr std::size_t kMaxInfoTextSize = std::size_t{1} << 20;

// Resizes text to size - 1 characters when size is not 0 (the GenTL size counts the terminating
// NUL) and answers the address of its characters.
template <class T> void* ValuePointer(T& value, std::size_t size);

template <> inline void* ValuePointer<std::string>(std::string& text, std::size_t size) {
    if (size != 0)
        text.resize(size - 1);
    return text.data();
}

// A text of info (a callable taking type, buffer and size pointers, raising on failure) by the
// two-call protocol. The producer's terminating NUL lands on the string's own terminator; a text
// shorter than announced is cut at its first NUL.
template <class Info> std::string ReadInfoText(Info info) {
    std::size_t size = 0;
    std::int32_t type = 0;
    info(&type, nullptr, &size);
    std::string text;
    if (size == 0)
        return text;
    // No GenTL text comes close; the size is the producer's word alone.
    if (size > kMaxInfoTextSize)
        throw std::runtime_error("GenTL: Buffer too small");
    info(&type, ValuePointer(text, size), &size);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

// A fixed-size value of an info query (a callable as for ReadInfoText); false when the query
// raises or answers another size.
template <class T, class Info> bool ReadInfoValue(Info info, T& value) {
    try {
        std::int32_t type = 0;
        std::size_t size = sizeof(T);
        info(&type, &value, &size);
        return size == sizeof(T);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tyx::cam
