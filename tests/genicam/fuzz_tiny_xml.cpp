// libFuzzer target: the interpreter's loaders (XML text, and ZIP archives for inputs that start
// like one), then every feature read once over an in-memory register space.
#include "TinyTestPort.h"

#include "TinyGenICam.h"
#include "tyx/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace tyx::cam::gic;

namespace {

void Touch(IFeature& f) {
    f.name();
    f.isReadable();
    f.isWritable();
    if (auto* i = dynamic_cast<IInteger*>(&f)) {
        i->value();
        i->minValue();
        i->maxValue();
    } else if (auto* d = dynamic_cast<IFloat*>(&f)) {
        d->value();
        d->maxValue();
    } else if (auto* s = dynamic_cast<IString*>(&f)) {
        s->value();
    } else if (auto* b = dynamic_cast<IBoolean*>(&f)) {
        b->value();
    } else if (auto* e = dynamic_cast<IEnum*>(&f)) {
        e->valueString();
    } else if (auto* c = dynamic_cast<ICategory*>(&f)) {
        c->featureCount();
    } else if (auto* r = dynamic_cast<IRegister*>(&f)) {
        r->length();
    }
}

// The input as text in an allocation of exactly its length and the terminating zero, so that any
// read past the zero leaves the allocation and AddressSanitizer reports it on the first run.
std::unique_ptr<char[]> ExactText(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Skipped elements and unknown words are logged: the log stays out of the fuzzer's output.
    static const bool quiet = [] {
        tyx::logger().setEcho(false);
        return true;
    }();
    (void)quiet;
    gictest::CMemoryPort port;
    for (std::uint64_t a = 0; a < 64; ++a)
        port.bytes[a] = static_cast<std::uint8_t>(a * 37);
    CTinyGenICam map;
    map.Connect(&port, nullptr);
    try {
        if (size >= 2 && data[0] == 'P' && data[1] == 'K')
            map.LoadXMLFromZip(data, static_cast<std::uint32_t>(size), "fuzz.zip");
        else
            map.LoadXMLFromString(ExactText(data, size).get(), "fuzz.xml");
    } catch (const std::exception&) {
        return 0;
    }
    for (std::uint32_t i = 0; i < map.featureCount(); ++i) {
        try {
            Touch(*map.feature(i));
        } catch (const std::exception&) {
        }
    }
    map.OnEvent(0);
    return 0;
}
