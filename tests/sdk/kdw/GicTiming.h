#pragma once
// The feature access's sleeps, counted instead of slept: each sleep advances a clock of the test's
// own, so command waits run in no time. Installed for the scope of one object.
#include "genicam/FeatureAccess.h"

#include <atomic>
#include <cstdint>

namespace kdw::test {

class CCountingTiming : public kdw::genicam::ITiming {
public:
    CCountingTiming() { m_previous = kdw::genicam::SetTiming(this); }
    ~CCountingTiming() override { kdw::genicam::SetTiming(m_previous); }
    void Sleep(std::uint32_t milliseconds) override {
        m_sleeps.fetch_add(1);
        m_now.fetch_add(milliseconds);
        m_last.store(milliseconds);
    }
    std::uint64_t NowMs() override { return m_now.load(); }
    int sleeps() const { return m_sleeps.load(); }
    std::uint64_t sleptMs() const { return m_now.load(); }
    std::uint32_t lastSleepMs() const { return m_last.load(); }

private:
    kdw::genicam::ITiming* m_previous = nullptr;
    std::atomic<int> m_sleeps{0};
    std::atomic<std::uint64_t> m_now{0};
    std::atomic<std::uint32_t> m_last{0};
};

} // namespace kdw::test
