#pragma once
// The slot of a virtual member function in its class's table of virtual functions, read from a
// pointer to it as the Itanium C++ ABI lays it out (the byte offset into the table, plus one); -1
// for a member that is not virtual. Tests of interfaces that separately built libraries call
// through their tables compare these slots with the order their operation tables promise.
#include <cstddef>
#include <cstring>

namespace tyx::test {

template <class F> int VirtualSlot(F pointer) {
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "a pointer to a member function");
    std::ptrdiff_t words[2];
    std::memcpy(words, &pointer, sizeof words);
    if ((words[0] & 1) == 0)
        return -1;
    return static_cast<int>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

} // namespace tyx::test
