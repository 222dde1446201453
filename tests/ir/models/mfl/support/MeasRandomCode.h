#pragma once
// Random byte code and tables for comparing the runs of the measurement-function language: values
// include NaN, infinities, signed zeros, Booleans and Undefined cells, and the code now and then
// holds the faults a hand-made code may hold.
#include "tyxir/mfl/MeasVar.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

namespace mfltest {

using Op = EMeasOpcode;

// Bit for bit, NaN payloads and signed zeros included.
inline bool identical(const SMeasVar& a, const SMeasVar& b) {
    return a.type == b.type && a.boolValue == b.boolValue &&
           std::memcmp(&a.numValue, &b.numValue, sizeof(double)) == 0;
}

inline bool identical(const QList<SMeasVar>& a, const QList<SMeasVar>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!identical(a[i], b[i]))
            return false;
    }
    return true;
}

class CRandomCode {
public:
    explicit CRandomCode(unsigned seed) : m_rng(seed) {}

    SMeasVar cell() {
        static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          0.0,
                                          -0.0,
                                          1e-101,
                                          1.0,
                                          -3.0,
                                          4294967296.5,
                                          1e300};
        switch (pick(0, 5)) {
        case 0:
            return SMeasVar::boolean(pick(0, 1) == 1);
        case 1:
            return SMeasVar::undefined();
        case 2:
            return SMeasVar::number(kSpecial[pick(0, 9)]);
        default:
            return SMeasVar::number(std::uniform_real_distribution<double>(-100.0, 100.0)(m_rng));
        }
    }

    QList<SMeasVar> table(unsigned slotCount) {
        QList<SMeasVar> vars;
        const unsigned leftover = static_cast<unsigned>(pick(0, 3)); // stack cells of an earlier run
        for (unsigned i = 0; i < slotCount + leftover; ++i)
            vars.append(cell());
        return vars;
    }

    // Mostly well-formed code over `slotCount` slots, now and then with a fault a hand-made code may
    // hold: a wrong base, a pop too many, a slot past the base, a cut operand, a missing End.
    QList<unsigned char> code(unsigned slotCount) {
        QList<unsigned char> c;
        const int baseKind = pick(0, 9);
        const unsigned base = baseKind == 0 ? slotCount + 5 : baseKind == 1 ? 0 : slotCount;
        operand(c, Op::SetStackBase, base);
        int depth = 0;
        const int length = pick(1, 24);
        for (int i = 0; i < length; ++i) {
            const int kind = pick(0, 99);
            if (kind < 40 || depth == 0) {
                const unsigned slot =
                    pick(0, 29) == 0 ? slotCount + 1 : static_cast<unsigned>(pick(0, slotCount - 1));
                operand(c, Op::Push, slot);
                ++depth;
            } else if (kind < 44) {
                c.append(static_cast<unsigned char>(pick(0, 1) ? Op::Pi : Op::PushTrue));
                ++depth;
            } else if (kind < 47) {
                c.append(static_cast<unsigned char>(pick(0, 2) == 0 ? 12 : pick(51, 255)));
            } else if (kind < 50) {
                const unsigned n = static_cast<unsigned>(pick(0, depth + 1));
                operand(c, pick(0, 1) ? Op::Min : Op::Max, n);
                depth = depth - static_cast<int>(n) + 1;
            } else if (kind < 51) {
                operand(c, Op::SetStackBase, slotCount);
            } else {
                // Any opcode from Add to ToNumber; the depth bookkeeping is only a guide.
                const int op = pick(3, 48);
                c.append(static_cast<unsigned char>(op));
                depth = std::max(1, depth - 1);
            }
        }
        const int tail = pick(0, 19);
        if (tail == 0)
            c.append(static_cast<unsigned char>(Op::Push)); // an operand cut by the end
        else if (tail != 1)
            c.append(static_cast<unsigned char>(Op::End));
        return c;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(m_rng); }
    int pick(int lo, unsigned hi) { return pick(lo, static_cast<int>(hi)); }
    static void operand(QList<unsigned char>& c, Op op, unsigned v) {
        c << static_cast<unsigned char>(op) << static_cast<unsigned char>(v & 0xFF)
          << static_cast<unsigned char>(v >> 8);
    }
    std::mt19937 m_rng;
};

} // namespace mfltest
