// The model class for a filter: the first row of the table whose filter class matches.
// The filter headers go before any Qt header: the frame ring has a member named like one of
// Qt's keywords.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/ReferenceFrameSubtractionFilter.h"
#include "tyx/ir/SlidingSubtractionFilter.h"
#include "tyx/ir/SpatialFilters.h"

#include "tyxir/filters/FilterChainModel.h"
#include "tyxir/filters/FilterParameterModels.h"

namespace {

using Filter = tyx::TSharedPtr<tyx::ir::IImageFilter>;

// Picks the model class for a filter by testing its runtime type against a table of test and
// create function pairs. The rows are tried from the top and the first match creates the model,
// which takes over the shared pointer and starts without a parent.
struct SModelRow {
    bool (*matches)(const tyx::ir::IImageFilter* filter);
    FilterModel* (*create)(Filter filter);
};

// True for classes derived from C as well, so a row for a derived class would have to stand above
// the row for its base.
template <class C> bool Is(const tyx::ir::IImageFilter* filter) {
    return dynamic_cast<const C*>(filter) != nullptr;
}

// The null chain leaves the new model without a parent until addFilter() or
// initFilterChainWorker() sets one.
template <class M> FilterModel* Make(Filter filter) {
    return new M(nullptr, std::move(filter));
}

using namespace tyx::ir;

// Models read their filter as a fixed class, so a row must pair a filter with a model made for it.
constexpr SModelRow kModels[] = {
    {&Is<CGainImageFilter>, &Make<GainFilterModel>},
    {&Is<COffsetImageFilter>, &Make<OffsetFilterModel>},
    {&Is<CPowerImageFilter>, &Make<PowerFilterModel>},
    {&Is<CGaussianImageFilter>, &Make<GaussianFilterModel>},
    {&Is<CWindowAverageImageFilter>, &Make<WindowAverageFilterModel>},
    {&Is<CMedianImageFilter>, &Make<MedianFilterModel>},
    {&Is<CFrameAverageImageFilter>, &Make<FrameAverageFilterModel>},
    {&Is<CMinContinuousImageFilter>, &Make<ResetableFilterModel>},
    {&Is<CMaxContinuousImageFilter>, &Make<ResetableFilterModel>},
    {&Is<CMinFrameIntervalImageFilter>, &Make<MinFrameIntervalFilterModel>},
    {&Is<CMaxFrameIntervalImageFilter>, &Make<MaxFrameIntervalFilterModel>},
    {&Is<CSlidingSubtractionImageFilter>, &Make<SlidingSubtractionFilterModel>},
    {&Is<CFileSubtractionImageFilter>, &Make<FileSubtractionFilterModel>},
    {&Is<CReferenceFrameSubtractionImageFilter>, &Make<ReferenceFrameSubtractionFilterModel>},
    {&Is<CHighSensitivityModeImageFilter>, &Make<HighSensitivityModeFilterModel>},
};

} // namespace

// Null in gives null out. A filter that matches no row still gets a plain FilterModel, with name,
// active switch, moving and reset but no settings.
FilterModel* FilterChainModel::CreateFilterModelForFilter(tyx::TSharedPtr<tyx::ir::IImageFilter> filter) {
    if (!filter)
        return nullptr;
    for (const SModelRow& row : kModels)
        if (row.matches(filter.get()))
            return row.create(std::move(filter));
    return new FilterModel(nullptr, std::move(filter));
}
