#pragma once
// Element types that count how they are constructed, relocated and destroyed, for the tests of
// the core containers.
#include <string>
#include <vector>

namespace tyx::test {

struct SLifeCounts {
    int constructs = 0;
    int copies = 0;
    int moves = 0;
    int destroys = 0;
    std::vector<int> destroyOrder; // value of each destroyed live object, in order

    void reset() { *this = SLifeCounts(); }
    int alive() const { return constructs + copies + moves - destroys; }
};

inline SLifeCounts& lifeCounts() {
    static SLifeCounts counts;
    return counts;
}

// Movable without throwing: arrays relocate it by move. A moved-from object has value -1.
struct CMovable {
    int value = 0;
    CMovable() { ++lifeCounts().constructs; }
    CMovable(int v) : value(v) { ++lifeCounts().constructs; }
    CMovable(const CMovable& o) : value(o.value) { ++lifeCounts().copies; }
    CMovable(CMovable&& o) noexcept : value(o.value) {
        o.value = -1;
        ++lifeCounts().moves;
    }
    CMovable& operator=(const CMovable&) = default;
    ~CMovable() {
        ++lifeCounts().destroys;
        if (value != -1)
            lifeCounts().destroyOrder.push_back(value);
    }
    bool operator==(const CMovable& o) const { return value == o.value; }
};

// Copyable only (a declared copy and no move): arrays relocate it by copy and destroy.
struct CCopyOnly {
    int value = 0;
    CCopyOnly() { ++lifeCounts().constructs; }
    CCopyOnly(int v) : value(v) { ++lifeCounts().constructs; }
    CCopyOnly(const CCopyOnly& o) noexcept : value(o.value) { ++lifeCounts().copies; }
    CCopyOnly& operator=(const CCopyOnly&) = default;
    ~CCopyOnly() {
        ++lifeCounts().destroys;
        lifeCounts().destroyOrder.push_back(value);
    }
    bool operator==(const CCopyOnly& o) const { return value == o.value; }
};

// Its copy fails once the budget of copies runs out.
struct CThrowingCopy {
    static int& copiesLeft() {
        static int n = 1000;
        return n;
    }
    int value = 0;
    CThrowingCopy(int v = 0) : value(v) {}
    CThrowingCopy(const CThrowingCopy& o) : value(o.value) {
        if (copiesLeft()-- <= 0)
            throw std::string("copy refused");
    }
    CThrowingCopy& operator=(const CThrowingCopy&) = default;
};

// The same with a non-throwing move: growth and shifting move it, only copies of values fail.
struct CThrowingCopyMovable : CThrowingCopy {
    using CThrowingCopy::CThrowingCopy;
    CThrowingCopyMovable(const CThrowingCopyMovable&) = default;
    CThrowingCopyMovable(CThrowingCopyMovable&& o) noexcept : CThrowingCopy(o.value) {}
    CThrowingCopyMovable& operator=(const CThrowingCopyMovable&) = default;
};

} // namespace tyx::test
