// Evaluation speed of the measurement-function language beside the muparser peer: a typical ROI
// expression, and the generated set of expressions that the two languages share. An evaluation is
// filling the symbol slots from the current values and running the byte code; the peer reads its
// variables in place. The byte code is prepared once per compile, as the product's callers do on an
// edit. The counter "ratio_vs_muparser" is our evaluations per second divided by the
// peer's (above 1: faster than the peer).
#include "support/MeasPeerCorpus.h"
#include "support/MeasTestWorld.h"
#include "tyxir/mfl/MeasPreparedCode.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Symbol values as a worker would hold them: one read per symbol, no look-up by name.
class CSlotContext : public IMeasFuncContext {
public:
    QList<SMeasVar> bySlot;
    bool GetValue(SSymbol& symbol, SMeasVar& value) override {
        value = bySlot[static_cast<qsizetype>(symbol.slot)];
        return true;
    }
};

struct SCompiled {
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    mfl::CPreparedCode prepared;
    CSlotContext context;
};

std::unique_ptr<SCompiled> compileOurs(mfltest::CMeasTestWorld& world, const std::string& text) {
    auto c = std::make_unique<SCompiled>();
    bool isBoolean;
    tyx::StandardUnit unit;
    if (!mfl::Compile(world, c->code, c->symbols, c->vars, QString::fromStdString(text), isBoolean, unit))
        return nullptr;
    QList<SMeasVar> values = c->vars;
    world.ResolveSymbols(c->symbols, values);
    c->context.bySlot = values;
    c->prepared = mfl::CPreparedCode(c->code, c->symbols, c->vars);
    return c;
}

// The peer's variables, bound to the test world's values.
struct SPeerWorld {
    std::vector<double> values;
    SPeerWorld() {
        mfltest::CMeasTestWorld world;
        for (const auto& v : mfltest::PeerVariables()) {
            SMeasVar r;
            mfl::EvalExpression(world, world, QString::fromStdString(v.first), r);
            values.push_back(r.numeric());
        }
    }
    std::unique_ptr<mu::Parser> parser(const std::string& text) {
        auto p = std::make_unique<mu::Parser>();
        p->DefineConst("cpi", 3.14159265);
        p->DefineConst("ce", 2.718281828);
        for (std::size_t i = 0; i < values.size(); ++i)
            p->DefineVar(mfltest::PeerVariables()[i].second, &values[i]);
        p->SetExpr(text);
        p->Eval(); // parses and builds the byte code once
        return p;
    }
};

// Evaluations per second of the peer over the expressions, measured once per process.
double peerRate(const std::vector<std::string>& texts) {
    SPeerWorld world;
    std::vector<std::unique_ptr<mu::Parser>> parsers;
    for (const std::string& t : texts)
        parsers.push_back(world.parser(t));
    double sink = 0;
    long evaluations = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(300)) {
        for (int rep = 0; rep < 100; ++rep) {
            for (auto& p : parsers)
                sink += p->Eval();
        }
        evaluations += 100 * static_cast<long>(parsers.size());
    }
    benchmark::DoNotOptimize(sink);
    return evaluations / std::chrono::duration<double>(Clock::now() - start).count();
}

void runOurs(benchmark::State& state, const std::vector<mfltest::SPeerExpression>& set) {
    mfltest::CMeasTestWorld world;
    std::vector<std::unique_ptr<SCompiled>> compiled;
    std::vector<std::string> peerTexts;
    for (const auto& e : set) {
        compiled.push_back(compileOurs(world, e.ours));
        peerTexts.push_back(e.peer);
        if (!compiled.back()) {
            state.SkipWithError("expression does not compile");
            return;
        }
    }
    const double peer = peerRate(peerTexts);
    SMeasVar result;
    const auto start = Clock::now();
    for (auto _ : state) {
        for (auto& c : compiled) {
            c->context.ResolveSymbols(c->symbols, c->vars);
            mfl::Eval(c->prepared, c->vars, result);
            benchmark::DoNotOptimize(result);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double evaluations = static_cast<double>(state.iterations()) * static_cast<double>(compiled.size());
    const double ours = evaluations / seconds;
    state.counters["evals_per_s"] = ours;
    state.counters["muparser_evals_per_s"] = peer;
    state.counters["ratio_vs_muparser"] = ours / peer;
}

void runPeer(benchmark::State& state, const std::vector<mfltest::SPeerExpression>& set) {
    SPeerWorld world;
    std::vector<std::unique_ptr<mu::Parser>> parsers;
    for (const auto& e : set)
        parsers.push_back(world.parser(e.peer));
    for (auto _ : state) {
        for (auto& p : parsers)
            benchmark::DoNotOptimize(p->Eval());
    }
    state.counters["evals_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(parsers.size()),
                           benchmark::Counter::kIsRate);
}

const std::vector<mfltest::SPeerExpression>& typical() {
    static const std::vector<mfltest::SPeerExpression> set{mfltest::TypicalRoiExpression()};
    return set;
}

const std::vector<mfltest::SPeerExpression>& sharedSet() {
    // The same seed and size as the differential test.
    static const std::vector<mfltest::SPeerExpression> set = mfltest::CPeerCorpus(7).make(600);
    return set;
}

void BM_TypicalRoiExpression(benchmark::State& state) {
    runOurs(state, typical());
}
void BM_TypicalRoiExpression_muparser(benchmark::State& state) {
    runPeer(state, typical());
}
void BM_SharedExpressionSet(benchmark::State& state) {
    runOurs(state, sharedSet());
}
void BM_SharedExpressionSet_muparser(benchmark::State& state) {
    runPeer(state, sharedSet());
}

// The run alone, with the symbol slots already filled: what the interpreter itself costs, from the
// byte code or from the prepared code.
template <class Code> void runOnly(benchmark::State& state, Code SCompiled::*code) {
    mfltest::CMeasTestWorld world;
    auto c = compileOurs(world, mfltest::TypicalRoiExpression().ours);
    c->context.ResolveSymbols(c->symbols, c->vars);
    SMeasVar result;
    for (auto _ : state) {
        mfl::Eval((*c).*code, c->vars, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["evals_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_TypicalRoiExpressionRunOnly(benchmark::State& state) {
    runOnly(state, &SCompiled::code);
}
void BM_TypicalRoiExpressionPreparedRunOnly(benchmark::State& state) {
    runOnly(state, &SCompiled::prepared);
}

// Compiling is done once per edit, on the GUI thread; its cost per expression for scale.
void BM_CompileTypicalRoiExpression(benchmark::State& state) {
    mfltest::CMeasTestWorld world;
    const QString text = QString::fromStdString(mfltest::TypicalRoiExpression().ours);
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    QList<SMeasVar> vars;
    bool isBoolean;
    tyx::StandardUnit unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(mfl::Compile(world, code, symbols, vars, text, isBoolean, unit));
}

BENCHMARK(BM_TypicalRoiExpression);
BENCHMARK(BM_TypicalRoiExpression_muparser);
BENCHMARK(BM_TypicalRoiExpressionRunOnly);
BENCHMARK(BM_TypicalRoiExpressionPreparedRunOnly);
BENCHMARK(BM_SharedExpressionSet);
BENCHMARK(BM_SharedExpressionSet_muparser);
BENCHMARK(BM_CompileTypicalRoiExpression);

} // namespace

BENCHMARK_MAIN();
