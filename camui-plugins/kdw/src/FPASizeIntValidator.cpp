// The window size validator.
#include "FPASizeIntValidator.h"

namespace {

// The step of a window size when the sensor's increment is not known.
constexpr int kDefaultSizeStep = 4;

// Shared body of the three setters: the field is stored before its signal goes out, so a handler
// that reads the property gets the new value, and an equal value is silent, which ends binding
// loops.
void Store(int& field, int value, FPASizeIntValidator* validator, void (FPASizeIntValidator::*changed)()) {
    if (field == value)
        return;
    field = value;
    emit(validator->*changed)();
}

} // namespace

FPASizeIntValidator::FPASizeIntValidator(QObject* parent) : QValidator(parent) {}

FPASizeIntValidator::~FPASizeIntValidator() = default;

void FPASizeIntValidator::setMinSize(int size) {
    Store(m_minSize, size, this, &FPASizeIntValidator::minSizeChanged);
}

void FPASizeIntValidator::setMaxSize(int size) {
    Store(m_maxSize, size, this, &FPASizeIntValidator::maxSizeChanged);
}

void FPASizeIntValidator::setRequiredIncrement(int increment) {
    Store(m_requiredIncrement, increment, this, &FPASizeIntValidator::requiredIncrementChanged);
}

QValidator::State FPASizeIntValidator::validate(QString& text, int&) const {
    if (text.isEmpty())
        return Intermediate;
    bool ok = false;
    const int size = text.toInt(&ok, 10);
    // Both limits are inclusive. They start at 0, so until they are set the only number that
    // passes is 0.
    if (!ok || size < m_minSize || size > m_maxSize)
        return Invalid;
    // The test for 1 or more also keeps a zero out of the remainder below. With a step of 4, 320
    // is Acceptable and 322 (remainder 2) Intermediate.
    const int step = m_requiredIncrement >= 1 ? m_requiredIncrement : kDefaultSizeStep;
    return size % step == 0 ? Acceptable : Intermediate;
}
