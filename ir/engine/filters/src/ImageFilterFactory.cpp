// The registry of the filter names: one table, in the order in which the names are listed; and
// the check of the subtraction filters' classes.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/ReferenceFrameSubtractionFilter.h"
#include "tyx/ir/SlidingSubtractionFilter.h"
#include "tyx/ir/SpatialFilters.h"

#include <strings.h>

namespace tyx::ir {

namespace {

#define TYX_IMAGE_FILTERS(X)                                                                                 \
    X("Gain", CGainImageFilter)                                                                              \
    X("Offset", COffsetImageFilter)                                                                          \
    X("Absolute Value", CAbsoluteValueImageFilter)                                                           \
    X("Natural Log", CNaturalLogImageFilter)                                                                 \
    X("Power", CPowerImageFilter)                                                                            \
    X("Square Root", CSquareRootImageFilter)                                                                 \
    X("Exponential", CExponentialImageFilter)                                                                \
    X("Gaussian", CGaussianImageFilter)                                                                      \
    X("Window Average", CWindowAverageImageFilter)                                                           \
    X("Median", CMedianImageFilter)                                                                          \
    X("Frame Average", CFrameAverageImageFilter)                                                             \
    X("Min - Continuous", CMinContinuousImageFilter)                                                         \
    X("Min - Frame Interval", CMinFrameIntervalImageFilter)                                                  \
    X("Max - Continuous", CMaxContinuousImageFilter)                                                         \
    X("Max - Frame Interval", CMaxFrameIntervalImageFilter)                                                  \
    X("Sliding Subtraction", CSlidingSubtractionImageFilter)                                                 \
    X("File Subtraction", CFileSubtractionImageFilter)                                                       \
    X("Reference Frame Subtraction", CReferenceFrameSubtractionImageFilter)                                  \
    X("High Sensitivity Mode (HSM)", CHighSensitivityModeImageFilter)

struct SFilterEntry {
    const char* name;
    IImageFilter* (*create)();
};

#define TYX_FILTER_ENTRY(text, type) {text, []() -> IImageFilter* { return new type(); }},
constexpr SFilterEntry kFilters[] = {TYX_IMAGE_FILTERS(TYX_FILTER_ENTRY)};
#undef TYX_FILTER_ENTRY

} // namespace

void GetImageFilterNames(TArray<CString>& names) {
    names.clear();
    for (const SFilterEntry& entry : kFilters)
        names.push_back(CString(entry.name));
}

IImageFilterPtr CreateImageFilterByName(const char* name) {
    if (!name)
        return IImageFilterPtr();
    for (const SFilterEntry& entry : kFilters) {
        if (::strcasecmp(entry.name, name) == 0)
            return IImageFilterPtr(entry.create());
    }
    return IImageFilterPtr();
}

bool IsSubtractionFilter(const IImageFilter* filter) {
    return dynamic_cast<const CSlidingSubtractionImageFilter*>(filter) != nullptr ||
           dynamic_cast<const CFileSubtractionImageFilter*>(filter) != nullptr ||
           dynamic_cast<const CReferenceFrameSubtractionImageFilter*>(filter) != nullptr;
}

} // namespace tyx::ir
