// Differential test against the muparser peer: a few hundred generated expressions of the subset
// both languages share, with the symbols of the test world bound to peer variables of the same
// values, must give the same numbers. The peer's optimiser is off so that it computes in the
// written order, as the language does.
#include "support/MeasPeerCorpus.h"
#include "support/MeasTestWorld.h"

#include <gtest/gtest.h>
#include <muParser.h>

#include <cmath>

namespace {

TEST(MuparserPeer, SharedSubsetAgrees) {
    mfltest::CMeasTestWorld world;
    const auto& names = mfltest::PeerVariables();
    std::vector<double> values(names.size());
    mu::Parser peer;
    peer.EnableOptimizer(false);
    peer.DefineConst("cpi", 3.14159265);
    peer.DefineConst("ce", 2.718281828);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SMeasVar v;
        ASSERT_TRUE(mfl::EvalExpression(world, world, QString::fromStdString(names[i].first), v));
        values[i] = v.numeric();
        peer.DefineVar(names[i].second, &values[i]);
    }

    const auto corpus = mfltest::CPeerCorpus(7).make(600);
    int nonFinite = 0;
    for (const mfltest::SPeerExpression& e : corpus) {
        SMeasVar ours;
        ASSERT_TRUE(mfl::EvalExpression(world, world, QString::fromStdString(e.ours), ours)) << e.ours;
        double theirs = 0;
        try {
            peer.SetExpr(e.peer);
            theirs = peer.Eval();
        } catch (const mu::Parser::exception_type& err) {
            FAIL() << "peer refused " << e.peer << ": " << err.GetMsg();
        }
        const double mine = ours.numeric();
        if (!std::isfinite(mine))
            ++nonFinite;
        if (std::isnan(mine) || std::isnan(theirs)) {
            EXPECT_TRUE(std::isnan(mine) && std::isnan(theirs))
                << e.ours << " gave " << mine << ", peer " << theirs;
        } else {
            EXPECT_EQ(mine, theirs) << e.ours;
        }
    }
    // The corpus reaches the IEEE corners, but not only them.
    EXPECT_GT(nonFinite, 0);
    EXPECT_LT(nonFinite, static_cast<int>(corpus.size()) / 2);
}

} // namespace
