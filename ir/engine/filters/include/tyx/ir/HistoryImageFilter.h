#pragma once
// What the filters that keep a history of earlier frames share: switching them on or off and
// Reset restart the history, carried out by the next Process that receives a frame.
#include "tyx/ir/ImageFilter.h"
#include "tyxir/Export.h"

namespace tyx::ir {

class TYXIR_EXPORT CHistoryImageFilter : public IImageFilter {
public:
    CHistoryImageFilter() = default;
    CHistoryImageFilter(const CHistoryImageFilter&) = delete;
    CHistoryImageFilter& operator=(const CHistoryImageFilter&) = delete;

    bool active() const override { return m_active; }
    // A changed value is stored, restarts the history and fires changed.
    void setActive(bool active) override {
        if (active == m_active)
            return;
        m_active = active;
        m_resetPending = true;
        m_changed();
    }
    event<void()>& changed() override { return m_changed; }
    // The history is dropped at the next Process.
    void Reset() override {
        m_resetPending = true;
        m_changed();
    }
    void SetUnit(EUnit, ETempType) override {}
    void setPreset(signed char) override {}
    float ProcessSingle(float value) override { return value; }
    float ReverseSingle(float value) override { return value; }

protected:
    void fireChanged() { m_changed(); }
    // Answers whether a restart was asked for, and clears the request.
    bool takeResetPending() {
        const bool pending = m_resetPending;
        m_resetPending = false;
        return pending;
    }

private:
    bool m_active = true;
    event<void()> m_changed;
    bool m_resetPending = false;
};

} // namespace tyx::ir
