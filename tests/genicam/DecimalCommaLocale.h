#pragma once
// Number texts must not follow the process locale: a test program that includes this header runs
// every test under a locale that writes a decimal comma.
#include <gtest/gtest.h>

#include <clocale>

namespace gictest {

class CDecimalCommaLocale : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            std::setlocale(LC_ALL, "de_DE.utf8");
    }
};

inline const auto* const kDecimalCommaLocale = ::testing::AddGlobalTestEnvironment(new CDecimalCommaLocale);

} // namespace gictest
