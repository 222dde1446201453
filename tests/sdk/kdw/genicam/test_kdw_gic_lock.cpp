// The user-defined overlay field's operations beside locked operations on one back-end: the node
// map is not safe for concurrent use, so none of their accesses may overlap another's.
#include "FakeKdwCatalogue.h"

#include "genicam/KDWSDKGenICam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

TEST(KdwGicLock, UserDefinedFieldBesideLockedOperations) {
    const auto map = kdw::test::CatalogueCamera(1);
    CKDWSDKGenICam sdk(map);
    ASSERT_EQ(0u, sdk.Init(0));
    map->SetAccessHold(20);
    std::atomic<int> failures{0};
    std::thread field([&] {
        for (int i = 0; i < 150; ++i) {
            bool value = false;
            char text[32];
            std::uint32_t code = sdk.GetVideoOverlayUserDefinedFieldAvailable(&value);
            code |= sdk.SetVideoOverlayShowUserDefinedField(i % 2 == 0);
            code |= sdk.GetVideoOverlayShowUserDefinedField(&value);
            code |= sdk.SetVideoOverlayUserDefinedFieldText("field");
            code |= sdk.GetVideoOverlayUserDefinedFieldText(text, sizeof text);
            if (code != 0)
                failures.fetch_add(1);
        }
    });
    std::thread locked([&] {
        for (int i = 0; i < 150; ++i) {
            float p, ip, d, offset;
            bool enabled = false;
            std::uint32_t code = sdk.MfgGetCoolerSetup(&p, &ip, &d, &offset);
            code |= sdk.SetVideoOverlayEnabled(i % 2 == 0);
            code |= sdk.GetVideoOverlayEnabled(&enabled);
            if (code != 0)
                failures.fetch_add(1);
        }
    });
    field.join();
    locked.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, map->overlaps());
}

} // namespace
