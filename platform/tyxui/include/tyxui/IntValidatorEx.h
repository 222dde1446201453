#pragma once
// IntValidatorEx: an integer validator for QML text fields with a range and a step.
//
// A text is Acceptable when it is a decimal integer in bottom .. top that lies a whole number of
// increments above bottom; Intermediate while it can still become one by further typing (empty,
// a lone sign, a number off the step, or a number with fewer digits than the range allows);
// Invalid otherwise. fixup() clamps a number into the range and rounds it to the nearest step.
// Numbers are read in the "C" locale whatever the user's locale is.
#include "tyxui/Export.h"
#include <QValidator>

class TYXUI_EXPORT IntValidatorEx : public QValidator {
    Q_OBJECT
    Q_PROPERTY(int bottom READ bottom WRITE setBottom NOTIFY bottomChanged)
    Q_PROPERTY(int top READ top WRITE setTop NOTIFY topChanged)
    Q_PROPERTY(int increment READ increment WRITE setIncrement NOTIFY incrementChanged)

public:
    explicit IntValidatorEx(QObject* parent = nullptr);
    ~IntValidatorEx() override;

    int bottom() const;
    void setBottom(int value);
    int top() const;
    void setTop(int value);
    // At least 1; smaller values are taken as 1.
    int increment() const;
    void setIncrement(int value);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void bottomChanged();
    void topChanged();
    void incrementChanged();

private:
    int m_bottom = -2147483647 - 1;
    int m_top = 2147483647;
    int m_increment = 1;
};
