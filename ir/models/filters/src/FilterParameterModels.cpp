// The settings models: their initial values, the setter shape and the settings pages they name.
// The filter headers go before any Qt header: the frame ring has a member named like one of
// Qt's keywords.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/ReferenceFrameSubtractionFilter.h"
#include "tyx/ir/SlidingSubtractionFilter.h"
#include "tyx/ir/SpatialFilters.h"

#include "tyxir/filters/FilterParameterModels.h"

#include <QUrl>

using namespace tyx::ir;

// Exposes the settings of the filter classes as model properties, each kept as a copy in the
// model. Constructors read the initial values from the filter. Setters follow one order: Store()
// updates the copy and its false result ends the call, then the change signal goes out, then
// Apply() gets a lambda that sets the value on the filter. Getters can therefore answer from the
// model without touching the filter.
GainFilterModel::GainFilterModel(FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    // The result is used without a null check, so this model must only be made for a
    // CGainImageFilter, which the factory's table ensures. The other models that use filterAs()
    // rely on the same pairing.
    const tyx::TSharedPtr<CGainImageFilter> f = filterAs<CGainImageFilter>();
    m_gain = f->gain();
}

void GainFilterModel::setGain(float value) {
    if (!Store(m_gain, value))
        return;
    emit gainChanged();
    // The lambda captures the value itself and neither the model nor a reference, so it does not
    // depend on this call or on the model still being there when it runs.
    Apply<CGainImageFilter>([value](CGainImageFilter& f) { f.setGain(value); });
}

OffsetFilterModel::OffsetFilterModel(FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<COffsetImageFilter> f = filterAs<COffsetImageFilter>();
    m_offset = f->offset();
}

void OffsetFilterModel::setOffset(float value) {
    if (!Store(m_offset, value))
        return;
    emit offsetChanged();
    Apply<COffsetImageFilter>([value](COffsetImageFilter& f) { f.setOffset(value); });
}

PowerFilterModel::PowerFilterModel(FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CPowerImageFilter> f = filterAs<CPowerImageFilter>();
    m_exponent = f->exponent();
}

// The exponent is a whole number here, unlike the float gain and offset.
void PowerFilterModel::setExponent(int value) {
    if (!Store(m_exponent, value))
        return;
    emit exponentChanged();
    Apply<CPowerImageFilter>([value](CPowerImageFilter& f) { f.setExponent(value); });
}

GaussianFilterModel::GaussianFilterModel(FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CGaussianImageFilter> f = filterAs<CGaussianImageFilter>();
    m_sigma = f->sigma();
    m_kernelSize = f->kernelSize();
}

// Sigma and kernel size are set independently: changing one leaves the other as it is, in the
// model and in the filter.
void GaussianFilterModel::setSigma(float value) {
    if (!Store(m_sigma, value))
        return;
    emit sigmaChanged();
    Apply<CGaussianImageFilter>([value](CGaussianImageFilter& f) { f.setSigma(value); });
}

void GaussianFilterModel::setKernelSize(int value) {
    if (!Store(m_kernelSize, value))
        return;
    emit kernelSizeChanged();
    Apply<CGaussianImageFilter>([value](CGaussianImageFilter& f) { f.setKernelSize(value); });
}

// Reads and writes through CSpatialImageFilter instead of one concrete filter, so a single
// implementation serves filters derived from that class.
KernelSizeFilterModel::KernelSizeFilterModel(FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    m_kernelSize = filterAs<CSpatialImageFilter>()->kernelSize();
}

void KernelSizeFilterModel::setKernelSize(int value) {
    if (!Store(m_kernelSize, value))
        return;
    emit kernelSizeChanged();
    Apply<CSpatialImageFilter>([value](CSpatialImageFilter& f) { f.setKernelSize(value); });
}

// Adds no settings of its own. The factory uses it for the continuous minimum and maximum filters,
// for which the inherited reset() is the operation of interest.
ResetableFilterModel::ResetableFilterModel(FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {}

FrameAverageFilterModel::FrameAverageFilterModel(FilterChainModel* chain,
                                                 tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CFrameAverageImageFilter> f = filterAs<CFrameAverageImageFilter>();
    m_depth = f->depth();
}

void FrameAverageFilterModel::setDepth(int value) {
    if (!Store(m_depth, value))
        return;
    emit depthChanged();
    Apply<CFrameAverageImageFilter>([value](CFrameAverageImageFilter& f) { f.setDepth(value); });
}

// For a filter of another class the cast gives null and m_depth keeps its default. The template
// argument is part of the type, so it has to stay equal to the one the two filters derive from.
FrameIntervalFilterModel::FrameIntervalFilterModel(FilterChainModel* chain,
                                                   tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    // The depth belongs to the two filters' common class, which the shared pointer cannot hold
    // (its destructor is not public); the model is made for those two classes only.
    if (auto* f = dynamic_cast<const TDepthImageFilter<16>*>(this->filter().get()))
        m_depth = f->depth();
}

void FrameIntervalFilterModel::setDepth(int value) {
    if (!Store(m_depth, value))
        return;
    emit depthChanged();
    // Apply() is given the general interface because the common depth class cannot be named as the
    // shared pointer's type; the cast is therefore repeated inside the lambda, and a filter that
    // fails it is left unchanged.
    Apply<IImageFilter>([value](IImageFilter& f) {
        if (auto* interval = dynamic_cast<TDepthImageFilter<16>*>(&f))
            interval->setDepth(value);
    });
}

// Delay and the absolute switch are separate settings, each with its own signal and its own change
// to the filter.
SlidingSubtractionFilterModel::SlidingSubtractionFilterModel(FilterChainModel* chain,
                                                             tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CSlidingSubtractionImageFilter> f = filterAs<CSlidingSubtractionImageFilter>();
    m_delay = f->delay();
    m_isAbsolute = f->isAbsolute();
}

void SlidingSubtractionFilterModel::setDelay(int value) {
    if (!Store(m_delay, value))
        return;
    emit delayChanged();
    Apply<CSlidingSubtractionImageFilter>([value](CSlidingSubtractionImageFilter& f) { f.setDelay(value); });
}

void SlidingSubtractionFilterModel::setIsAbsolute(bool value) {
    if (!Store(m_isAbsolute, value))
        return;
    emit isAbsoluteChanged();
    Apply<CSlidingSubtractionImageFilter>(
        [value](CSlidingSubtractionImageFilter& f) { f.setIsAbsolute(value); });
}

FileSubtractionFilterModel::FileSubtractionFilterModel(FilterChainModel* chain,
                                                       tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CFileSubtractionImageFilter> f = filterAs<CFileSubtractionImageFilter>();
    // The local copy keeps the text alive while both its pointer and its length are read. m_file
    // holds this plain local path; conversion to and from a URL happens only in file() and
    // setFile().
    const tyx::CString path = f->file();
    m_file = QString::fromUtf8(path.c_str(), qsizetype(path.length()));
    m_isAbsolute = f->isAbsolute();
    m_frameNumber = f->frameNumber();
}

void FileSubtractionFilterModel::setIsAbsolute(bool value) {
    if (!Store(m_isAbsolute, value))
        return;
    emit isAbsoluteChanged();
    Apply<CFileSubtractionImageFilter>([value](CFileSubtractionImageFilter& f) { f.setIsAbsolute(value); });
}

void FileSubtractionFilterModel::setFrameNumber(uint value) {
    if (!Store(m_frameNumber, value))
        return;
    emit frameNumberChanged();
    Apply<CFileSubtractionImageFilter>([value](CFileSubtractionImageFilter& f) { f.setFrameNumber(value); });
}

// Only the absolute switch is mirrored here. The reference frame has no copy in the model and is
// taken by the filter through grabReference().
ReferenceFrameSubtractionFilterModel::ReferenceFrameSubtractionFilterModel(
    FilterChainModel* chain, tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CReferenceFrameSubtractionImageFilter> f =
        filterAs<CReferenceFrameSubtractionImageFilter>();
    m_isAbsolute = f->isAbsolute();
}

void ReferenceFrameSubtractionFilterModel::setIsAbsolute(bool value) {
    if (!Store(m_isAbsolute, value))
        return;
    emit isAbsoluteChanged();
    Apply<CReferenceFrameSubtractionImageFilter>(
        [value](CReferenceFrameSubtractionImageFilter& f) { f.setIsAbsolute(value); });
}

// Holds two independent values, a whole-number depth and a float scale factor; setting one does
// not recompute the other.
HighSensitivityModeFilterModel::HighSensitivityModeFilterModel(FilterChainModel* chain,
                                                               tyx::TSharedPtr<IImageFilter> filter)
    : FilterModel(chain, std::move(filter)) {
    const tyx::TSharedPtr<CHighSensitivityModeImageFilter> f = filterAs<CHighSensitivityModeImageFilter>();
    m_depth = f->depth();
    m_scaleFactor = f->scaleFactor();
}

void HighSensitivityModeFilterModel::setDepth(int value) {
    if (!Store(m_depth, value))
        return;
    emit depthChanged();
    Apply<CHighSensitivityModeImageFilter>(
        [value](CHighSensitivityModeImageFilter& f) { f.setDepth(value); });
}

void HighSensitivityModeFilterModel::setScaleFactor(float value) {
    if (!Store(m_scaleFactor, value))
        return;
    emit scaleFactorChanged();
    Apply<CHighSensitivityModeImageFilter>(
        [value](CHighSensitivityModeImageFilter& f) { f.setScaleFactor(value); });
}

// QML sees URLs, the filter local paths.
QString FileSubtractionFilterModel::file() const {
    return QUrl::fromLocalFile(m_file).toString();
}

// Anything that is not a local-file URL, a plain path included, clears the path.
void FileSubtractionFilterModel::setFile(QString value) {
    const QString path = QUrl(value, QUrl::TolerantMode).toLocalFile();
    if (!Store(m_file, path))
        return;
    emit fileChanged();
    // The text crosses as a QString; the filter's string is made where it is used.
    Apply<CFileSubtractionImageFilter>([path](CFileSubtractionImageFilter& f) {
        // The named array keeps the bytes alive while the filter's string is built. For a cleared
        // path constData() points to an empty string and not to null, so the filter receives an
        // empty file name.
        const QByteArray bytes = path.toUtf8();
        f.setFile(tyx::CString(bytes.constData()));
    });
}

// An action and not a setting: with no stored value to compare, every call is passed to Apply(),
// repeated ones included, and no change signal is emitted here.
void ReferenceFrameSubtractionFilterModel::grabReference() {
    Apply<CReferenceFrameSubtractionImageFilter>(
        [](CReferenceFrameSubtractionImageFilter& f) { f.GrabReference(); });
}
