// Loads a GenICam XML into the interpreter over an in-memory register space and prints every
// feature, one line each, for the cross-check against an independent GenICam implementation:
//
//   name <TAB> kind <TAB> access <TAB> value <TAB> min <TAB> max <TAB> entries or members
//
// Usage: gic_feature_probe <xml file> <register dump>; the dump holds lines "<address> <value>"
// (hexadecimal), each value a big-endian 32-bit word. Exit code 1 when the load fails.
#include "TinyTestPort.h"

#include "TinyGenICam.h"
#include "TinyNodeKinds.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

using namespace tyx::cam::gic;

namespace {

std::string Number(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The text of what a read gives, or "!" and the error.
std::string Try(const std::function<std::string()>& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        return std::string("!") + e.what();
    }
}

const char* KindName(EFeatureType t) {
    switch (t) {
    case ftInteger:
        return "integer";
    case ftBoolean:
        return "boolean";
    case ftCommand:
        return "command";
    case ftFloat:
        return "float";
    case ftString:
        return "string";
    case ftRegister:
        return "register";
    case ftCategory:
        return "category";
    case ftEnum:
        return "enum";
    default:
        return "other";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: gic_feature_probe <xml> <register dump>\n";
        return 2;
    }
    gictest::CMemoryPort port;
    std::ifstream dump(argv[2]);
    for (std::string address, value; dump >> address >> value;)
        port.SetBE32(std::stoull(address, nullptr, 16),
                     static_cast<std::uint32_t>(std::stoull(value, nullptr, 16)));

    CTinyGenICam map;
    map.Connect(&port, "Device");
    try {
        map.LoadXMLFromFile(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "load failed: " << e.what() << "\n";
        return 1;
    }
    for (std::uint32_t i = 0; i < map.featureCount(); ++i) {
        tyx::TSharedPtr<IFeature> f = map.feature(i);
        std::string access = f->isReadable() && f->isWritable() ? "RW"
                             : f->isReadable()                  ? "RO"
                             : f->isWritable()                  ? "WO"
                             : f->isImplemented()               ? "NA"
                                                                : "NI";
        std::string value, lo, hi, extra;
        if (auto n = f.cast<ITinyInteger>()) {
            value = Try([&] { return std::to_string(n->InternalValue()); });
            lo = Try([&] { return std::to_string(n->InternalMin()); });
            hi = Try([&] { return std::to_string(n->InternalMax()); });
        } else if (auto d = f.cast<ITinyFloat>()) {
            value = Try([&] { return Number(d->InternalValue()); });
            lo = Try([&] { return Number(d->InternalMin()); });
            hi = Try([&] { return Number(d->InternalMax()); });
        } else if (auto s = f.cast<ITinyString>()) {
            value = Try([&] { return std::string(s->InternalValue().c_str()); });
        } else if (auto b = f.cast<ITinyBoolean>()) {
            value = Try([&] { return std::string(b->InternalValue() ? "true" : "false"); });
        } else if (auto e = f.cast<ITinyEnum>()) {
            value = Try([&] { return std::string(e->InternalValueString().c_str()); });
            for (std::uint32_t k = 0; k < e->entryCount(); ++k)
                extra += (k ? "," : "") + std::string(e->entry(k)->name().c_str());
        } else if (auto c = f.cast<ICategory>()) {
            for (std::uint32_t k = 0; k < c->featureCount(); ++k)
                extra += (k ? "," : "") + std::string(c->feature(k)->name().c_str());
        }
        std::cout << f->name().c_str() << '\t' << KindName(f->type()) << '\t' << access << '\t' << value
                  << '\t' << lo << '\t' << hi << '\t' << extra << '\n';
    }
    return 0;
}
