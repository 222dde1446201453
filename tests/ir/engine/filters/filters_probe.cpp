// Drives the image filters for the script tests.
//   filters_probe filter <name> <kernelSize> <sigma> <UInt16|Flt32> <width> <height> <in.raw> <out.raw>
//     filters one raw frame (little-endian elements, rows top first) through a spatial filter;
//   filters_probe chain <out.xml>
//     writes a chain of every registered filter, with settings changed from their defaults.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/SlidingSubtractionFilter.h"
#include "tyx/ir/SpatialFilters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

int Filter(int argc, char** argv) {
    if (argc != 10)
        return 2;
    IImageFilterPtr filter = CreateImageFilterByName(argv[2]);
    auto spatial = TSharedPtr<CSpatialImageFilter>(filter);
    if (!spatial)
        return 2;
    spatial->setKernelSize(std::atoi(argv[3]));
    if (auto gauss = TSharedPtr<CGaussianImageFilter>(filter))
        gauss->setSigma(static_cast<float>(std::atof(argv[4])));
    const EDataType type = std::strcmp(argv[5], "UInt16") == 0 ? UInt16 : Flt32;
    const std::uint32_t w = static_cast<std::uint32_t>(std::atoi(argv[6]));
    const std::uint32_t h = static_cast<std::uint32_t>(std::atoi(argv[7]));
    std::ifstream in(argv[8], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t size = static_cast<std::size_t>(w) * h * (type == UInt16 ? 2 : 4);
    if (bytes.size() != size)
        return 3;
    const STypedData out = filter->Process(STypedData(bytes.data(), type), w, h, {});
    if (out.data == bytes.data())
        return 4;
    std::ofstream(argv[9], std::ios::binary)
        .write(static_cast<const char*>(out.data), static_cast<std::streamsize>(size));
    return 0;
}

int Chain(int argc, char** argv) {
    if (argc != 3)
        return 2;
    TArray<CString> names;
    GetImageFilterNames(names);
    TArray<IImageFilterPtr> chain;
    for (std::size_t i = 0; i < names.size(); ++i) {
        IImageFilterPtr filter = CreateImageFilterByName(names[i].c_str());
        if (i % 3 == 1)
            filter->setActive(false);
        if (auto gain = TSharedPtr<CGainImageFilter>(filter))
            gain->setGain(-2.5f);
        if (auto power = TSharedPtr<CPowerImageFilter>(filter))
            power->setExponent(-4);
        if (auto gauss = TSharedPtr<CGaussianImageFilter>(filter))
            gauss->setSigma(1.3f);
        if (auto hsm = TSharedPtr<CHighSensitivityModeImageFilter>(filter))
            hsm->setScaleFactor(0.1f);
        if (auto file = TSharedPtr<CFileSubtractionImageFilter>(filter))
            file->setFile("/data/a/ref/r & <1>.img");
        chain.push_back(filter);
    }
    CXMLFile document;
    document.Insert(new CXMLFile::CNode(CString("workspace")), true);
    document.Child(true);
    SaveImageFilterChainXml(document, true, chain, "/data/a/chain.xml");
    return document.Save(argv[2]) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "filter") == 0)
        return Filter(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "chain") == 0)
        return Chain(argc, argv);
    std::fprintf(stderr, "usage: filters_probe filter … | chain <out.xml>\n");
    return 2;
}
