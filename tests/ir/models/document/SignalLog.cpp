// The connections of the worker's signal log, made once here for every program that logs.
#include "SignalLog.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <algorithm>
#include <sstream>
#include <type_traits>

namespace {

// Lists of numbers as "[a b c]"; rectangles by their corners "x1 y1 x2 y2"; other
// arguments (images, records, colour lists) are left out.
template <class T> void Write(std::ostringstream& text, bool& first, const QList<T>& values) {
    // A list of other element types writes nothing and leaves first untouched, so no stray comma
    // appears. An empty list of numbers still writes "[]" and counts as an argument.
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        if (!first)
            text << ',';
        first = false;
        text << '[';
        // Spaces separate the elements, while commas are kept for separating arguments. The cast
        // makes enumerators and one-byte values appear as numbers.
        for (qsizetype i = 0; i < values.size(); ++i)
            text << (i ? " " : "") << static_cast<long long>(values[i]);
        text << ']';
    }
}
// Chosen over the general template for rectangles because it matches exactly without being one.
// QRect's right and bottom are the last pixel inside, so a 64 x 48 rectangle at the origin gives
// "0 0 63 47".
void Write(std::ostringstream& text, bool& first, const QRect& rect) {
    if (!first)
        text << ',';
    first = false;
    text << rect.left() << ' ' << rect.top() << ' ' << rect.right() << ' ' << rect.bottom();
}
template <class T> void Write(std::ostringstream& text, bool& first, const T& value) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        if (!first)
            text << ',';
        first = false;
        // A scoped enum has no stream output of its own, and a one-byte integer would be printed
        // as a character, so both are converted first. A bool needs no conversion and prints as 0
        // or 1.
        if constexpr (std::is_enum_v<T>)
            text << static_cast<long long>(value);
        else if constexpr (sizeof(T) == 1 && !std::is_same_v<T, bool>)
            text << int(value);
        else
            text << value;
    }
}

} // namespace

// Deduces the parameter list from the signal, so one template serves signals of any shape. The
// name is kept as a pointer and read at each emission, so it must outlast the connection, as a
// string literal does.
template <class... A>
void SignalLog::Add(W* worker, void (W::*signal)(A...), const char* name, bool withArguments) {
    // The direct connection runs the lambda in the emitting thread, during the emission, so one
    // thread's entries keep their order. The lambda holds this and is not disconnected here, so
    // the log must outlive the worker's last signal.
    QObject::connect(
        worker, signal, worker,
        [this, name, withArguments](A... args) {
            std::ostringstream numbers;
            bool first = true;
            if (withArguments)
                (Write(numbers, first, args), ...);
            std::string entry = name;
            // Parentheses appear when at least one argument was written. A signal whose arguments
            // are all left out is logged by its bare name.
            if (!first)
                entry += "(" + numbers.str() + ")";
            // The text is finished before the lock is taken, so the mutex covers just the shared
            // list.
            std::lock_guard lock(m_mutex);
            m_entries.push_back(entry);
        },
        Qt::DirectConnection);
}

SignalLog::SignalLog(W* worker) {
    Add(worker, &W::stopped, "stopped");
    Add(worker, &W::opened, "opened");
    Add(worker, &W::openFailed, "openFailed");
    Add(worker, &W::closed, "closed");
    Add(worker, &W::frameNumberChanged, "frameNumberChanged");
    Add(worker, &W::initPlayBounds, "initPlayBounds");
    Add(worker, &W::connected, "connected");
    Add(worker, &W::connectFailed, "connectFailed");
    Add(worker, &W::disconnected, "disconnected");
    Add(worker, &W::renderedImage, "renderedImage");
    Add(worker, &W::cursorValueChanged, "cursorValueChanged");
    Add(worker, &W::updateImageObjectParameters, "updateImageObjectParameters");
    // With false the arguments are ignored and the entry is the bare name, so a test can look for
    // it without knowing the numbers.
    Add(worker, &W::initLevelAndSpan, "initLevelAndSpan", false);
    Add(worker, &W::levelAndSpanUpdated, "levelAndSpanUpdated", false);
    Add(worker, &W::availablePresetsUpdated, "availablePresetsUpdated");
    Add(worker, &W::sequencingUpdated, "sequencingUpdated");
    Add(worker, &W::initActivePreset, "initActivePreset");
    Add(worker, &W::initScaleOptions, "initScaleOptions");
    Add(worker, &W::initSegmentation, "initSegmentation", false);
    Add(worker, &W::imageSizeChanged, "imageSizeChanged");
    Add(worker, &W::isLiveChanged, "isLiveChanged");
    Add(worker, &W::autoSaveWorkspaceChanged, "autoSaveWorkspaceChanged");
    Add(worker, &W::workspaceDirtyChanged, "workspaceDirtyChanged");
    Add(worker, &W::imageRangeUpdated, "imageRangeUpdated", false);
    Add(worker, &W::filterStatusChanged, "filterStatusChanged");
    Add(worker, &W::tickChanged, "tickChanged");
    Add(worker, &W::syncTokenOut, "syncTokenOut");
    Add(worker, &W::updateNucMask, "updateNucMask");
    Add(worker, &W::didDiscardIncompleteSuperframesChanged, "didDiscardIncompleteSuperframesChanged");
    Add(worker, &W::vbqFusionLevelAndSpanUpdated, "vbqFusionLevelAndSpanUpdated", false);
    Add(worker, &W::initImageViewSettings, "initImageViewSettings", false);
    Add(worker, &W::scaleUpdated, "scaleUpdated", false);
    Add(worker, &W::initUnit, "initUnit");
    Add(worker, &W::availableUnitsChanged, "availableUnitsChanged");
    Add(worker, &W::availableScaleModesChanged, "availableScaleModesChanged");
    Add(worker, &W::availableVBQFusionModesChanged, "availableVBQFusionModesChanged");
    Add(worker, &W::vbqFusionAvailableChanged, "vbqFusionAvailableChanged");
    Add(worker, &W::vbqFusionModeChanged, "vbqFusionModeChanged");
    Add(worker, &W::vbqFusionBlendChanged, "vbqFusionBlendChanged");
    Add(worker, &W::vbqFusionHcfAlphaChanged, "vbqFusionHcfAlphaChanged");
    Add(worker, &W::vbqFusionPIPWindowChanged, "vbqFusionPIPWindowChanged");
    Add(worker, &W::initRoiPalette, "initRoiPalette");
    Add(worker, &W::filtersActiveChanged, "filtersActiveChanged");
    Add(worker, &W::temporalPlotDirty, "temporalPlotDirty");
    Add(worker, &W::updateHasUserCal, "updateHasUserCal");
    Add(worker, &W::updateFov, "updateFov");
}

// Returns a copy made under the lock, so a caller can walk through it while the worker goes on
// emitting.
std::vector<std::string> SignalLog::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

// Keeps the order of the log, not of the names given. The part before "(" is compared:
// "tickChanged(5)" is picked by "tickChanged", and an entry without parentheses is compared whole.
// A name given twice yields its entries twice.
std::vector<std::string> SignalLog::only(std::initializer_list<const char*> names) const {
    std::vector<std::string> picked;
    for (const std::string& entry : entries())
        for (const char* name : names)
            if (entry.substr(0, entry.find('(')) == name)
                picked.push_back(entry);
    return picked;
}

// Compares the whole entry, arguments included, so "opened" would not match "opened(1)".
bool SignalLog::has(const std::string& entry) const {
    const auto all = entries();
    return std::find(all.begin(), all.end(), entry) != all.end();
}

// Signals emitted after this still enter the log, so commands already queued on the worker should
// be finished first if their entries are not wanted.
void SignalLog::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}
