#pragma once
// A network of the test's own: the process moves into a fresh network namespace with only its
// loopback adapter up, so that peers on fixed ports (a camera's control port, say) and the test
// that talks to them meet nothing of another test running at the same time. The namespace has no
// name; the kernel removes it when the process and the children it started have ended, also when
// the test fails or is killed. Processes started after the move are inside it too.
#include "tyx/test/Skip.h"
#include <gtest/gtest.h>

#include <string>

namespace tyx::test {

// Moves the calling thread (and the threads and processes it starts afterwards) into a network
// namespace of its own, once per process; later calls answer as the first did. Empty when it is
// done, otherwise why it cannot be (no right to make a namespace, no namespaces in this kernel).
// Call it before any thread that uses the network is started.
std::string EnterOwnNetwork();

// A global environment for the programs whose every test needs its own network: every test is
// skipped, with the reason, when the namespace cannot be made. Register it with
//     const auto* kNetwork = ::testing::AddGlobalTestEnvironment(new tyx::test::COwnNetwork);
class COwnNetwork : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string failure = EnterOwnNetwork();
        if (!failure.empty())
            TYX_SKIP_MISSING() << "no network namespace of the test's own: " << failure;
    }
};

} // namespace tyx::test
