#pragma once
// FPASizeIntValidator: the validator of the window width and height fields. A size is
// Acceptable when it is a decimal integer from minSize to maxSize and a multiple of the step of
// the camera's windows: requiredIncrement when it is 1 or more, 4 while it is not set. In range
// but off the step it is Intermediate (the user may still be typing), outside the range or not a
// number Invalid, and an empty text Intermediate.
#include <QValidator>

class FPASizeIntValidator : public QValidator {
    Q_OBJECT
    Q_PROPERTY(int minSize READ minSize WRITE setMinSize NOTIFY minSizeChanged)
    Q_PROPERTY(int maxSize READ maxSize WRITE setMaxSize NOTIFY maxSizeChanged)
    Q_PROPERTY(int requiredIncrement READ requiredIncrement WRITE setRequiredIncrement NOTIFY
                   requiredIncrementChanged)

public:
    explicit FPASizeIntValidator(QObject* parent = nullptr);
    ~FPASizeIntValidator() override;

    int minSize() const { return m_minSize; }
    int maxSize() const { return m_maxSize; }
    int requiredIncrement() const { return m_requiredIncrement; }
    void setMinSize(int size);
    void setMaxSize(int size);
    void setRequiredIncrement(int increment);

    State validate(QString& text, int& pos) const override;

signals:
    void minSizeChanged();
    void maxSizeChanged();
    void requiredIncrementChanged();

private:
    int m_minSize = 0;
    int m_maxSize = 0;
    int m_requiredIncrement = 0;
};
