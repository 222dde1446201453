#pragma once
// The catalogue camera of the back-end's white-box tests: every catalogue feature at its default,
// a back-end that Init accepted, the feature access's sleeps counted instead of slept and the log
// cleared. prepare changes the camera before Init reads its constants.
#include "FakeKdwCatalogue.h"
#include "GicAnswers.h"
#include "GicTiming.h"

#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kdw::test {

struct SGicCamera {
    explicit SGicCamera(std::uint8_t board = 1, const std::function<void(FakeKdwNodeMap&)>& prepare = nullptr)
        : map(CatalogueCamera(board)), sdk(map) {
        if (prepare)
            prepare(*map);
        EXPECT_EQ(0u, sdk.Init(0));
        map->ClearLog();
    }
    // The writes since the log was last cleared, in order.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const std::string& line : map->Log())
            if (line.find(" setValue ") != std::string::npos)
                writes.push_back(line);
        return writes;
    }
    bool Wrote(const std::string& feature) {
        for (const std::string& line : Writes())
            if (line.rfind(feature + " setValue", 0) == 0)
                return true;
        return false;
    }
    // Whether the log holds that access ("<feature> <access>").
    bool Logged(const std::string& access) {
        for (const std::string& line : map->Log())
            if (line == access)
                return true;
        return false;
    }
    bool Executed(const std::string& command) { return Logged(command + " Execute"); }
    CCountingTiming timing;
    tyx::TSharedPtr<FakeKdwNodeMap> map;
    CKDWSDKGenICam sdk;
};

} // namespace kdw::test
