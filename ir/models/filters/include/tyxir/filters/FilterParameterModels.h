/*
 * Each class pairs Qt properties with plain members, so QML reads a setting on the GUI thread
 * without asking the filter. A setter compares the new value with the member before the change
 * goes on to the filter, so the getter can be ahead of an attached filter while the command waits.
 * FilterModel answers "not configurable" with an empty page name, and a configurable class here
 * overrides both. Two intermediate classes hold a setting once for a pair of filters, whose own
 * classes then add little more than a distinct type.
 */
#pragma once
// The filter models that edit a filter's settings, one class per configurable filter class.
// Each keeps its own copy of the settings it shows, read from its filter at construction, and
// writes every change through to the filter by FilterModel::Apply: directly while detached, as
// a posted settings command once attached. Setting a value equal to the stored one does nothing
// (NaN never equals, so it always counts as a change); no range is checked here, the filter
// decides what it accepts. configQml() names the model's settings page in the library's
// resources.
#include "tyxir/filters/FilterModel.h"

#include <QString>
// The model has to be built round a filter of the matching class. Where filterAs() yields null,
// Apply returns without a change or an error, so a wrong pairing is reported nowhere.
class TYXIR_EXPORT GainFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(float gain READ gain WRITE setGain NOTIFY gainChanged)

public:
    GainFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    // After setGain(2) on an attached model this returns 2, while the filter keeps its old gain
    // until the worker has run the command.
    float gain() const { return m_gain; }
    // The value is narrowed to float before it is compared, so 0.1 written twice gives the same
    // float and the second write stops there. Compared as a double, 0.1 would differ from the
    // stored 0.10000000149 and count as a change each time.
    void setGain(float value);

    // The property is declared CONSTANT, so QML does not watch it: the answer must stay the same
    // for the model's whole life.
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Gain.qml"); }

signals:
    // The signal carries no value and listeners read gain() again, so the member has to be stored
    // before it is emitted.
    void gainChanged();

private:
    float m_gain{};
};

class TYXIR_EXPORT OffsetFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(float offset READ offset WRITE setOffset NOTIFY offsetChanged)

public:
    OffsetFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    float offset() const { return m_offset; }
    // 0.0 and -0.0 compare equal, so a change of sign alone on zero is not passed on.
    void setOffset(float value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Offset.qml"); }

signals:
    void offsetChanged();

private:
    float m_offset{};
};

class TYXIR_EXPORT PowerFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int exponent READ exponent WRITE setExponent NOTIFY exponentChanged)

public:
    PowerFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    int exponent() const { return m_exponent; }
    // A C++ caller's 2.5 arrives here as 2, so over a stored 2 it changes nothing.
    void setExponent(int value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Power.qml"); }

signals:
    void exponentChanged();

private:
    int m_exponent{};
};

class TYXIR_EXPORT GaussianFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(float sigma READ sigma WRITE setSigma NOTIFY sigmaChanged)
    Q_PROPERTY(int kernelSize READ kernelSize WRITE setKernelSize NOTIFY kernelSizeChanged)

public:
    GaussianFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    float sigma() const { return m_sigma; }
    void setSigma(float value);
    int kernelSize() const { return m_kernelSize; }
    // Sigma and kernel size travel as separate changes. Going from sigma 1 and size 3 to sigma 2
    // and size 5, sigma first, an attached filter passes through sigma 2 with size 3, so it has to
    // cope with that mix.
    void setKernelSize(int value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Gaussian.qml"); }

signals:
    void sigmaChanged();
    void kernelSizeChanged();

private:
    float m_sigma{};
    int m_kernelSize{};
};

// The kernel size that the window-average and median filters share with their common class.
class TYXIR_EXPORT KernelSizeFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int kernelSize READ kernelSize WRITE setKernelSize NOTIFY kernelSizeChanged)

public:
    KernelSizeFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    int kernelSize() const { return m_kernelSize; }
    void setKernelSize(int value);

signals:
    void kernelSizeChanged();

private:
    // Private, so the subclasses reach it through kernelSize() and setKernelSize() alone, and
    // comparison, signal and Apply stay on one path.
    int m_kernelSize{};
};

// The overrides are needed here because KernelSizeFilterModel leaves canConfigure() at the base's
// false. The inherited constructor is enough, as there is no new field to fill.
class TYXIR_EXPORT WindowAverageFilterModel : public KernelSizeFilterModel {
    Q_OBJECT

public:
    using KernelSizeFilterModel::KernelSizeFilterModel;

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/WindowAverage.qml"); }
};

// Q_OBJECT gives this class its own meta-object, so qobject_cast can tell it from the
// window-average model though both share one property.
class TYXIR_EXPORT MedianFilterModel : public KernelSizeFilterModel {
    Q_OBJECT

public:
    using KernelSizeFilterModel::KernelSizeFilterModel;

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Median.qml"); }
};

// It has a page but no setting of its own; what such a page can call, reset() for one, comes from
// FilterModel.
class TYXIR_EXPORT ResetableFilterModel : public FilterModel {
    Q_OBJECT

public:
    ResetableFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/Resetable.qml"); }
};

class TYXIR_EXPORT FrameAverageFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    FrameAverageFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    int depth() const { return m_depth; }
    // Moving from 4 through 5 to 6 on an attached model posts two commands; the worker runs them
    // in order, so the filter ends at 6.
    void setDepth(int value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FrameAverage.qml"); }

signals:
    void depthChanged();

private:
    int m_depth{};
};

// The depth that the minimum and maximum frame-interval filters share with their common class.
class TYXIR_EXPORT FrameIntervalFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    FrameIntervalFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    int depth() const { return m_depth; }
    void setDepth(int value);

    // Unlike the kernel-size pair, the shared class itself supplies the page, so the minimum and
    // maximum models show the same one.
    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FrameInterval.qml"); }

signals:
    void depthChanged();

private:
    int m_depth{};
};

class TYXIR_EXPORT MinFrameIntervalFilterModel : public FrameIntervalFilterModel {
    Q_OBJECT

public:
    using FrameIntervalFilterModel::FrameIntervalFilterModel;
};

class TYXIR_EXPORT MaxFrameIntervalFilterModel : public FrameIntervalFilterModel {
    Q_OBJECT

public:
    using FrameIntervalFilterModel::FrameIntervalFilterModel;
};

class TYXIR_EXPORT SlidingSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(bool isAbsolute READ isAbsolute WRITE setIsAbsolute NOTIFY isAbsoluteChanged)

public:
    SlidingSubtractionFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    int delay() const { return m_delay; }
    void setDelay(int value);
    bool isAbsolute() const { return m_isAbsolute; }
    // Switching on and straight off again is two changes, both passed on; they do not cancel out
    // on the way.
    void setIsAbsolute(bool value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/SlidingSubtraction.qml"); }

signals:
    void delayChanged();
    void isAbsoluteChanged();

private:
    int m_delay{};
    bool m_isAbsolute{};
};

class TYXIR_EXPORT FileSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(uint frameNumber READ frameNumber WRITE setFrameNumber NOTIFY frameNumberChanged)
    Q_PROPERTY(bool isAbsolute READ isAbsolute WRITE setIsAbsolute NOTIFY isAbsoluteChanged)

public:
    FileSubtractionFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    QString file() const;
    // A command holds its own QString. Qt counts references to the shared text atomically, so the
    // worker can read it while the GUI thread replaces m_file.
    void setFile(QString value);
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool value);
    uint frameNumber() const { return m_frameNumber; }
    // The parameter is unsigned: an int of -1 passed from C++ arrives as 4294967295, not as a
    // negative number.
    void setFrameNumber(uint value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/FileSubtraction.qml"); }

signals:
    void fileChanged();
    void isAbsoluteChanged();
    void frameNumberChanged();

private:
    QString m_file{};
    bool m_isAbsolute{};
    uint m_frameNumber{};
};

class TYXIR_EXPORT ReferenceFrameSubtractionFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(bool isAbsolute READ isAbsolute WRITE setIsAbsolute NOTIFY isAbsoluteChanged)

public:
    ReferenceFrameSubtractionFilterModel(FilterChainModel* chain,
                                         tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    bool isAbsolute() const { return m_isAbsolute; }
    void setIsAbsolute(bool value);
    // An action rather than a property: the model keeps no copy of the reference and declares no
    // signal for it, so QML gets no notice from here that one was taken.
    Q_INVOKABLE void grabReference();

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/ReferenceFrameSubtraction.qml"); }

signals:
    void isAbsoluteChanged();

private:
    bool m_isAbsolute{};
};

class TYXIR_EXPORT HighSensitivityModeFilterModel : public FilterModel {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)
    Q_PROPERTY(float scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)

public:
    HighSensitivityModeFilterModel(FilterChainModel* chain, tyx::TSharedPtr<tyx::ir::IImageFilter> filter);
    int depth() const { return m_depth; }
    void setDepth(int value);
    // QML receives the float widened to double, so 0.1 reads as 0.10000000149; a page that shows
    // it has to round, for which safeConvertFloatToLocaleString() takes a precision.
    float scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float value);

    bool canConfigure() const override { return true; }
    QString configQml() const override { return QStringLiteral("/filters/HighSensitivityMode.qml"); }

signals:
    void depthChanged();
    void scaleFactorChanged();

private:
    int m_depth{};
    float m_scaleFactor{};
};
