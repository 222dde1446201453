// Loads a GenICam XML into the interpreter over an in-memory register space and prints every
// feature, one line each, for the cross-check against an independent GenICam implementation:
//
//   name <TAB> kind <TAB> access <TAB> value <TAB> min <TAB> max <TAB> entries or members
//
// Usage: gic_feature_probe <xml file> <register dump> [writes]; the dump holds lines
// "<address> <value>" (hexadecimal), each value a big-endian 32-bit word; the writes file holds
// lines "<name>=<value>", applied in order through the facade (as a camera plug-in writes); the
// features are then printed from a second interpreter loaded over the written registers, so that
// they are read back from the registers as a new connection to a camera reads them. A write that
// is refused is reported on standard error. Exit code 1 when the load fails.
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

// Writes value through the facade interface of the feature's kind.
void Write(const tyx::TSharedPtr<IFeature>& f, const std::string& value) {
    if (!f)
        throw std::runtime_error("no such feature");
    if (auto n = f.cast<IInteger>())
        n->setValue(std::stoll(value, nullptr, 0));
    else if (auto d = f.cast<IFloat>())
        d->setValue(std::stod(value));
    else if (auto e = f.cast<IEnum>())
        e->setValueString(value.c_str());
    else if (auto b = f.cast<IBoolean>())
        b->setValue(value == "true" || value == "1");
    else if (auto s = f.cast<IString>())
        s->setValue(value.c_str());
    else
        throw std::runtime_error("not a value feature");
}

void Print(CTinyGenICam& map);

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: gic_feature_probe <xml> <register dump> [writes]\n";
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
    if (argc == 4) {
        std::ifstream writes(argv[3]);
        for (std::string line; std::getline(writes, line);) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
            const std::string failed = Try([&] {
                Write(map.feature(name.c_str()), value);
                return std::string();
            });
            if (!failed.empty())
                std::cerr << "write " << name << " failed: " << failed.substr(1) << "\n";
        }
    }
    CTinyGenICam fresh;
    if (argc == 4) {
        fresh.Connect(&port, "Device");
        fresh.LoadXMLFromFile(argv[1]);
    }
    Print(argc == 4 ? fresh : map);
    return 0;
}

namespace {

void Print(CTinyGenICam& map) {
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
}

} // namespace
