#pragma once
// tyx::ir::IImageFilter, the interface of every filter of a document's filter chain, the registry
// of the filter names, and the XML form of a whole chain.
//
// A filter belongs to one document and is used on that document's worker thread only; it holds
// no lock. What Process returns is either the input itself (a frame of a type the filter does not
// handle, or a filter that passes frames through) or a view into the filter's own output buffer,
// valid until the filter's next Process or its destruction.
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/Event.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/XMLFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

// Status of one filter (and of a whole chain).
enum EImageFilterStatus : int {
    imageFilterReady = 0,   // the output of the last Process is a complete result
    imageFilterFilling = 1, // still gathering frames or a reference; the output is provisional
    imageFilterFailed = 2,  // the filter cannot produce its result
};

class TYXIR_EXPORT IImageFilter {
public:
    virtual ~IImageFilter() {}
    // The registered name, also the filter's key in XML and its title in the user interface.
    virtual CString name() const = 0;
    virtual bool active() const = 0;
    // Stores a changed value and fires changed; filters with history also restart it.
    virtual void setActive(bool active) = 0;
    // Fired after the active flag or a setting took a new value.
    virtual event<void()>& changed() = 0;
    // Forgets the history gathered from earlier frames.
    virtual void Reset() = 0;
    // The unit and temperature scale of the frames that follow.
    virtual void SetUnit(EUnit unit, ETempType tempType) = 0;
    virtual void setPreset(signed char preset) = 0;
    // Adds the filter's "filter" element at the document's insertion point. documentPath is the
    // path of the XML document, against which references to other files are stored relative.
    virtual bool SaveXml(CXMLFile& document, CString documentPath) = 0;
    // Applies the document's current "filter" element; the cursor does not move.
    virtual bool LoadXml(CXMLFile& document, CString documentPath) = 0;
    // Filters one frame of width × height pixels, row after row without gaps. in is only read.
    virtual STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                               TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) = 0;
    // One value mapped as Process maps a pixel, and back.
    virtual float ProcessSingle(float value) = 0;
    virtual float ReverseSingle(float value) = 0;
    virtual bool isReversable() = 0;
    // One of EImageFilterStatus.
    virtual int status() = 0;
};

using IImageFilterPtr = TSharedPtr<IImageFilter>;

// Empties names (keeping its capacity) and appends the registered names in registry order.
TYXIR_EXPORT void GetImageFilterNames(TArray<CString>& names);
// A new filter of the class registered under name (ASCII letter case ignored, the whole name
// compared), with its defaults; an empty pointer for a name that is not registered.
TYXIR_EXPORT IImageFilterPtr CreateImageFilterByName(const char* name);
// Whether filter is one of the three subtraction filters (sliding, file, reference frame); the
// filter's class decides, not its name. False for no filter.
TYXIR_EXPORT bool IsSubtractionFilter(const IImageFilter* filter);

// The chain's XML: the element "filterChain" with the attribute "enabled" and the child "filters"
// holding one "filter" element per filter in chain order. Saving adds the element at the
// document's insertion point and leaves it current.
TYXIR_EXPORT bool SaveImageFilterChainXml(CXMLFile& document, bool enabled,
                                          const TArray<IImageFilterPtr>& chain, const CString& documentPath);
// Reads the current "filterChain" element: applies "enabled" when present and appends the filters
// read to chain (unknown names are skipped). The cursor is back on "filterChain" afterwards.
TYXIR_EXPORT bool LoadImageFilterChainXml(CXMLFile& document, bool& enabled, TArray<IImageFilterPtr>& chain,
                                          const CString& documentPath);

} // namespace tyx::ir
