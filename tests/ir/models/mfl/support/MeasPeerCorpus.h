#pragma once
// Expressions of the subset that the measurement-function language shares with the muparser peer,
// rendered in both syntaxes from one seeded generator. Fully bracketed, so that the two languages'
// different precedence and associativity rules never matter. Logical operators and conditions
// only ever see comparison results, and min and max only NaN-free arguments, because the two
// languages treat NaN and tiny numbers differently there by design.
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mfltest {

struct SPeerExpression {
    std::string ours;
    std::string peer;
};

// Symbols of the test world and the peer variable names that stand for them.
inline const std::vector<std::pair<std::string, std::string>>& PeerVariables() {
    static const std::vector<std::pair<std::string, std::string>> vars = {
        {"doc[A].roi[R1].mean", "r1mean"},  {"doc[A].roi[R1].max", "r1max"},
        {"doc[A].roi[R1].min", "r1min"},    {"doc[A].roi[R2].mean", "r2mean"},
        {"doc[A].roi[R1].stddev", "r1sd"},  {"doc[A].objPar.emiss", "emiss"},
        {"doc[B].objPar.reflTemp", "refl"}, {"meas[F1]", "f1"},
    };
    return vars;
}

class CPeerCorpus {
public:
    explicit CPeerCorpus(unsigned seed) : m_rng(seed) {}

    std::vector<SPeerExpression> make(int count) {
        std::vector<SPeerExpression> out;
        for (int i = 0; i < count; ++i)
            out.push_back(value(pick(1, 5)));
        return out;
    }

private:
    std::mt19937 m_rng;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    static SPeerExpression wrap(const SPeerExpression& e) { return {"(" + e.ours + ")", "(" + e.peer + ")"}; }

    SPeerExpression leaf() {
        static const char* const numbers[] = {"0.5", "2", "3.25", "10", "0.001", "1000", "7", "1.5e2", "0"};
        switch (pick(0, 5)) {
        case 0:
            return {"pi", "cpi"};
        case 1:
            return {"e", "ce"};
        case 2:
        case 3: {
            const auto& v = PeerVariables()[pick(0, static_cast<int>(PeerVariables().size()) - 1)];
            return {v.first, v.second};
        }
        default: {
            const std::string n = numbers[pick(0, 8)];
            return {n, n};
        }
        }
    }

    // NaN-free and finite: sums, differences and products of small terms.
    SPeerExpression safe(int depth) {
        if (depth <= 0 || pick(0, 2) == 0)
            return leaf();
        static const char* const ops[] = {"+", "-", "*"};
        const std::string op = ops[pick(0, 2)];
        const SPeerExpression a = wrap(safe(depth - 1)), b = wrap(safe(depth - 1));
        return {a.ours + " " + op + " " + b.ours, a.peer + " " + op + " " + b.peer};
    }

    SPeerExpression comparison(int depth) {
        static const char* const ops[] = {"<", ">", "<=", ">="};
        const std::string op = ops[pick(0, 3)];
        const SPeerExpression a = wrap(value(depth - 1)), b = wrap(value(depth - 1));
        SPeerExpression c{a.ours + " " + op + " " + b.ours, a.peer + " " + op + " " + b.peer};
        if (depth > 1 && pick(0, 3) == 0) {
            const bool conj = pick(0, 1) == 0;
            const SPeerExpression d = wrap(comparison(depth - 1));
            c = {"(" + c.ours + ")" + (conj ? " and " : " or ") + d.ours,
                 "(" + c.peer + ")" + (conj ? " && " : " || ") + d.peer};
        }
        return c;
    }

    SPeerExpression value(int depth) {
        if (depth <= 0)
            return leaf();
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: {
            static const char* const ops[] = {"+", "-", "*", "/", "^"};
            const int k = pick(0, 4);
            const SPeerExpression a = wrap(value(depth - 1)), b = wrap(value(depth - 1));
            const std::string ours = k == 4 ? "**" : ops[k];
            return {a.ours + " " + ours + " " + b.ours, a.peer + " " + ops[k] + " " + b.peer};
        }
        case 3: {
            const SPeerExpression a = wrap(value(depth - 1));
            return {"-" + a.ours, "-" + a.peer};
        }
        case 4:
        case 5: {
            static const char* const ours[] = {"sin",  "cos",  "tan", "asin", "acos",
                                               "atan", "sqrt", "abs", "log",  "ln"};
            static const char* const peer[] = {"sin",  "cos",  "tan", "asin",  "acos",
                                               "atan", "sqrt", "abs", "log10", "ln"};
            const int k = pick(0, 9);
            const SPeerExpression a = value(depth - 1);
            return {std::string(ours[k]) + "(" + a.ours + ")", std::string(peer[k]) + "(" + a.peer + ")"};
        }
        case 6: {
            const std::string fn = pick(0, 1) ? "min" : "max";
            SPeerExpression args = safe(depth - 1);
            for (int n = pick(1, 3); n > 0; --n) {
                const SPeerExpression a = safe(depth - 1);
                args = {args.ours + ", " + a.ours, args.peer + ", " + a.peer};
            }
            return {fn + "(" + args.ours + ")", fn + "(" + args.peer + ")"};
        }
        case 7: {
            const SPeerExpression c = wrap(comparison(depth - 1));
            const SPeerExpression a = wrap(value(depth - 1)), b = wrap(value(depth - 1));
            return {c.ours + " ? " + a.ours + " : " + b.ours, c.peer + " ? " + a.peer + " : " + b.peer};
        }
        case 8:
            return comparison(depth);
        default:
            return leaf();
        }
    }
};

// A typical ROI expression: the relative contrast of an ROI, its hottest value when the contrast
// exceeds five percent, else the mean of a second ROI.
inline SPeerExpression TypicalRoiExpression() {
    return {"(doc[A].roi[R1].max - doc[A].roi[R1].min) / doc[A].roi[R1].mean * 100 > 5 ? doc[A].roi[R1].max "
            ": doc[A].roi[R2].mean",
            "(r1max - r1min) / r1mean * 100 > 5 ? r1max : r2mean"};
}

} // namespace mfltest
