/*
 * Simulates a camera's node map in memory, with an access log, scripted failures and a count of
 * overlapping accesses. A look-up hands out a small feature object that holds just the map and a
 * name; its calls go back through Read and Write, which log, throw what was scripted and then
 * reach the node. Peek and Poke reach the same values without any of that, for tests and for the
 * hooks that give commands their behaviour. One recursive mutex guards the nodes, the faults and
 * the log, so hooks can call back into the map while an access holds it.
 */
#include "FakeKdwNodeMap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace gic = tyx::cam::gic;

namespace kdw::test {

// The state behind one feature name. Which fields count depends on the kind: booleans and
// enumerations use the value's integer, strings and registers its text, and floats its real part.
struct FakeKdwNodeMap::SNode {
    gic::EFeatureType kind = gic::ftOther;
    SFakeValue value;
    // Inclusive limits of an integer; a register keeps its length in maximum.
    long long minimum = 0, maximum = 0, increment = 1;
    double realMinimum = 0, realMaximum = 0;
    std::vector<SFakeEntry> entries;
    bool available = true;
    // How many polls answer "not done" after an execute. pollsLeft is the running count, and a
    // negative number does not count down, so such a command stays unfinished.
    int pollsUntilDone = 0;
    int pollsLeft = 0;
    // When set, the node has one value for each value of the selector node, kept in keyed; Slot
    // picks the right one.
    std::string selector;
    std::map<long long, SFakeValue> keyed;
    // When set, this replaces the stored value on reads.
    std::function<SFakeValue(FakeKdwNodeMap&)> derive;
    std::function<void(FakeKdwNodeMap&)> onExecute;
};

namespace {

// Something no standard handler catches.
struct SNonStandardFault {
    int code;
};

std::string Number(long long v) {
    return std::to_string(v);
}

std::string Number(double v) {
    char text[32];
    // %g keeps six significant digits, so the log shows 0.25 as "0.25" but 1234567.0 as
    // "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

// These words form the log lines, so changing one changes what a test finds there.
const char* AccessName(EAccess access) {
    switch (access) {
    case EAccess::Lookup:
        return "lookup";
    case EAccess::Value:
        return "value";
    case EAccess::SetValue:
        return "setValue";
    case EAccess::Min:
        return "minValue";
    case EAccess::Max:
        return "maxValue";
    case EAccess::Available:
        return "isAvailable";
    case EAccess::Execute:
        return "Execute";
    case EAccess::IsDone:
        return "IsDone";
    }
    return "?";
}

void Throw(EFault fault) {
    switch (fault) {
    case EFault::Timeout:
        throw gic::CTimeoutException("fake time-out");
    case EFault::Access:
        throw gic::CAccessException("fake access refused");
    case EFault::OutOfRange:
        throw std::out_of_range("fake out of range");
    case EFault::InvalidArgument:
        throw std::invalid_argument("fake invalid argument");
    case EFault::Runtime:
        throw std::runtime_error("fake runtime error");
    case EFault::Logic:
        throw std::logic_error("fake logic error");
    case EFault::NonStandard:
        throw SNonStandardFault{1};
    }
    // Reached for a value outside the enumeration, so that Throw does not return in that case
    // either.
    throw SNonStandardFault{0};
}

// Marks one access as under way; a second one that begins meanwhile is an overlap.
class FakeKdwNodeMap::CAccessScope {
public:
    explicit CAccessScope(FakeKdwNodeMap& map) : m_map(map) {
        // fetch_add gives the count before this access, so anything but 0 means another one is
        // still inside. Hooks that use Peek and Poke open no scope and add no overlap.
        if (m_map.m_inside.fetch_add(1) != 0)
            m_map.m_overlaps.fetch_add(1);
        // Spins with the count raised, which widens the window in which another thread's access is
        // seen as an overlap. A hold of 0 adds no delay.
        const std::uint32_t hold = m_map.m_holdUs.load();
        if (hold) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(hold);
            while (std::chrono::steady_clock::now() < end) {
            }
        }
    }
    ~CAccessScope() { m_map.m_inside.fetch_sub(1); }
    CAccessScope(const CAccessScope&) = delete;
    CAccessScope& operator=(const CAccessScope&) = delete;

private:
    FakeKdwNodeMap& m_map;
};

namespace {

// The feature objects: each look-up hands out a new one, which reaches the map by name, so a
// feature removed meanwhile fails its next access. They hold the map by a plain pointer: a test's
// map outlives the features it hands out.
class CFeature : public virtual gic::IFeature {
public:
    CFeature(FakeKdwNodeMap* map, std::string name, gic::EFeatureType kind)
        : m_map(map), m_name(std::move(name)), m_kind(kind) {}
    tyx::CString name() override { return tyx::CString(m_name.c_str()); }
    tyx::CString displayName() override { return name(); }
    tyx::CString description() override { return tyx::CString(); }
    tyx::CString tooltip() override { return tyx::CString(); }
    tyx::CString category() override { return tyx::CString("Root"); }
    gic::EFeatureType type() override { return m_kind; }
    gic::EVisibility visibility() override { return gic::visBeginner; }
    // Availability goes through the map, so it is logged and can be made to fail; the three
    // answers below are constants and leave no trace.
    bool isAvailable() override { return m_map->Read(m_name, EAccess::Available).integer != 0; }
    bool isReadable() override { return true; }
    bool isWritable() override { return true; }
    bool isImplemented() override { return true; }

protected:
    // Values pass through these two helpers, which brings them the log, the scripted faults and
    // the check that the node still exists.
    SFakeValue Get(EAccess access = EAccess::Value) { return m_map->Read(m_name, access); }
    void Set(const SFakeValue& value, const std::string& logged) { m_map->Write(m_name, value, logged); }

    FakeKdwNodeMap* m_map;
    std::string m_name;
    gic::EFeatureType m_kind;
};

class CBoolean : public CFeature, public gic::IBoolean {
public:
    using CFeature::CFeature;
    bool value() override { return Get().integer != 0; }
    void setValue(bool value) override {
        SFakeValue v;
        v.integer = value ? 1 : 0;
        Set(v, value ? "1" : "0");
    }
};

class CInteger : public CFeature, public gic::IInteger {
public:
    using CFeature::CFeature;
    std::int64_t value() override { return Get().integer; }
    void setValue(std::int64_t value) override {
        SFakeValue v;
        v.integer = value;
        Set(v, Number(static_cast<long long>(value)));
    }
    std::int64_t maxValue() override { return Get(EAccess::Max).integer; }
    std::int64_t minValue() override { return Get(EAccess::Min).integer; }
    // The increment given when the feature was added; not logged, as no test scripts it.
    std::int64_t increment() override {
        // Read is bypassed here, so the lock has to be taken directly. A feature removed meanwhile
        // answers 1 instead of throwing.
        std::lock_guard<std::recursive_mutex> lock(m_map->m_data);
        const FakeKdwNodeMap::SNode* node = m_map->Node(m_name);
        return node ? node->increment : 1;
    }
    gic::ERepresentation representation() override { return gic::repLinear; }
};

class CFloat : public CFeature, public gic::IFloat {
public:
    using CFeature::CFeature;
    double value() override { return Get().real; }
    void setValue(double value) override {
        SFakeValue v;
        v.real = value;
        Set(v, Number(value));
    }
    double maxValue() override { return Get(EAccess::Max).real; }
    double minValue() override { return Get(EAccess::Min).real; }
    double increment() override { return 0; }
    bool hasIncrement() override { return false; }
    gic::ERepresentation representation() override { return gic::repLinear; }
};

// Inside this namespace the bare name CString means this class, so the library's string is written
// tyx::CString throughout.
class CString : public CFeature, public gic::IString {
public:
    using CFeature::CFeature;
    tyx::CString value() override { return tyx::CString(Get().text.c_str()); }
    void setValue(const char* value) override {
        SFakeValue v;
        // A null pointer is stored as an empty string, since building a std::string from null is
        // undefined.
        v.text = value ? value : "";
        Set(v, v.text);
    }
};

class CEntry : public gic::IEnumEntry {
public:
    // Holds a copy of the entry, so it stays usable after the enumeration or its node is gone.
    explicit CEntry(SFakeEntry entry) : m_entry(std::move(entry)) {}
    tyx::CString description() override { return tyx::CString(); }
    tyx::CString name() override { return tyx::CString(m_entry.name.c_str()); }
    tyx::CString tooltip() override { return tyx::CString(); }
    std::int64_t value() override { return m_entry.value; }
    gic::EVisibility visibility() override { return gic::visBeginner; }
    bool isAvailable() override { return m_entry.available; }

private:
    SFakeEntry m_entry;
};

class CEnum : public CFeature, public gic::IEnum {
public:
    // The entries are copied at look-up, so a node added again under the same name with other
    // entries shows them only after a new look-up.
    CEnum(FakeKdwNodeMap* map, std::string name, std::vector<SFakeEntry> entries)
        : CFeature(map, std::move(name), gic::ftEnum), m_entries(std::move(entries)) {}
    std::int64_t value() override { return Get().integer; }
    void setValue(std::int64_t value) override {
        // The value is checked against the entries before the map is reached, so an unknown one
        // throws without a log line and without using up a scripted fault.
        for (const SFakeEntry& e : m_entries)
            if (e.value == value)
                return Select(e);
        throw std::invalid_argument("fake enumeration has no entry of that value");
    }
    tyx::CString valueString() override {
        const long long v = Get().integer;
        for (const SFakeEntry& e : m_entries)
            if (e.value == v)
                return tyx::CString(e.name.c_str());
        // A node can hold a number that no entry has, for example after a Poke. value() still
        // returns it, while asking for its name throws.
        throw std::runtime_error("fake enumeration has no entry of its value");
    }
    void setValueString(const char* value) override {
        for (const SFakeEntry& e : m_entries)
            if (value && e.name == value)
                return Select(e);
        throw std::invalid_argument("fake enumeration has no entry of that name");
    }
    std::uint32_t entryCount() override { return static_cast<std::uint32_t>(m_entries.size()); }
    tyx::TSharedPtr<gic::IEnumEntry> entry(std::uint32_t index) override {
        // An index past the end gives a null pointer, not an exception; the look-up by name below
        // does the same for an unknown or null name.
        if (index >= m_entries.size())
            return {};
        return tyx::TSharedPtr<gic::IEnumEntry>(new CEntry(m_entries[index]));
    }
    tyx::TSharedPtr<gic::IEnumEntry> entry(const char* name) override {
        for (const SFakeEntry& e : m_entries)
            if (name && e.name == name)
                return tyx::TSharedPtr<gic::IEnumEntry>(new CEntry(e));
        return {};
    }

private:
    // Both setters end here, so the log shows the entry's name even when the value was set by
    // number.
    void Select(const SFakeEntry& e) {
        SFakeValue v;
        v.integer = e.value;
        Set(v, e.name);
    }
    std::vector<SFakeEntry> m_entries;
};

class CCommand : public CFeature, public gic::ICommand {
public:
    using CFeature::CFeature;
    // The result is dropped; what matters is that Read restarts the poll count and runs the node's
    // hook before this returns.
    void Execute() override { Get(EAccess::Execute); }
    bool IsDone() override { return Get(EAccess::IsDone).integer != 0; }
};

// A register: its length is the feature's maximum (logged as "maxValue"), its bytes the value's
// text. A read fills the buffer from the bytes held (zeros past them); a write keeps the bytes
// given and logs their count.
class CRegister : public CFeature, public gic::IRegister {
public:
    using CFeature::CFeature;
    std::int64_t length() override { return Get(EAccess::Max).integer; }
    void Read(void* buffer, std::uint32_t length) override {
        const std::string bytes = Get().text;
        auto* out = static_cast<char*>(buffer);
        // With 3 bytes held and a length of 8, 3 are copied and 5 zeros follow; with more held
        // than asked for, the copy stops at length.
        const std::size_t held = std::min<std::size_t>(bytes.size(), length);
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(held), out);
        std::fill(out + held, out + length, '\0');
    }
    void Write(const void* buffer, std::uint32_t length) override {
        SFakeValue v;
        // Takes the given number of bytes, zeros included, and replaces the whole content, so a
        // shorter write leaves no tail of the previous one.
        v.text.assign(static_cast<const char*>(buffer), length);
        Set(v, std::to_string(length));
    }
};

} // namespace

// Defined here, where SNode is complete, because the map owns its nodes through unique_ptr, which
// needs the full type to delete them.
FakeKdwNodeMap::FakeKdwNodeMap() = default;
FakeKdwNodeMap::~FakeKdwNodeMap() = default;

const std::map<std::string, long long>& FakeKdwNodeMap::KdwConstants() {
    static const std::map<std::string, long long> constants = {
        {"MfgDeadRows", 2},
        {"MfgReadoutChannels", 4},
        {"MfgClockFrequency", 11100000},
        {"MfgLineDeadWidth", 10},
        {"MfgPreIntegrationDeadWidth", 20},
        {"MfgPostIntegrationDeadWidth", 30},
        {"IntegrationWidthMin", 100},
        {"IntegrationWidthMax", 1000000},
        {"FrameWidthMin", 1000},
        {"FrameWidthMax", 10000000},
        {"MfgPipelineDelay", 5},
        {"MfgIntegrationDeadWidth", 7},
        {"MfgFrameDeadWidth", 9},
    };
    return constants;
}

// Builds the base camera: a ready flag, the board type, a gain level and the constants above under
// the names that the given board uses.
tyx::TSharedPtr<FakeKdwNodeMap> FakeKdwNodeMap::KdwCamera(std::uint8_t boardType) {
    tyx::TSharedPtr<FakeKdwNodeMap> map(new FakeKdwNodeMap);
    map->AddBoolean("Ready", true);
    std::vector<SFakeEntry> boards;
    for (int b = 0; b <= 6; ++b)
        boards.push_back({"Board" + std::to_string(b), b});
    map->AddEnum("BoardType", boardType, boards);
    map->AddInteger("GainLevel", 0, 0, 3);
    for (const auto& [name, value] : KdwConstants()) {
        // rfind with position 0 matches at the start alone, so this tests for the "Mfg" prefix.
        // Names without it exist once per preset: "FrameWidthMin" becomes "PS0FrameWidthMin" to
        // "PS3FrameWidthMin", except on board 6, which keeps the base name.
        const bool prefixed = name.rfind("Mfg", 0) != 0;
        if (!prefixed) {
            map->AddInteger(name, value);
        } else if (boardType == 6) {
            map->AddInteger(name, value);
        } else {
            for (int preset = 0; preset < 4; ++preset)
                map->AddInteger("PS" + std::to_string(preset) + name, value);
        }
    }
    return map;
}

// Takes no lock itself, so the caller must hold m_data. The pointer is good until the node is
// removed or added again under the same name.
FakeKdwNodeMap::SNode* FakeKdwNodeMap::Node(const std::string& name) {
    const auto it = m_nodes.find(name);
    return it == m_nodes.end() ? nullptr : it->second.get();
}

static FakeKdwNodeMap::SNode& Added(std::map<std::string, std::unique_ptr<FakeKdwNodeMap::SNode>>& nodes,
                                    const std::string& name, gic::EFeatureType kind) {
    auto& node = nodes[name];
    // A name added twice gets a fresh node, which drops the old one's value, hooks, selector and
    // keyed values. Faults scripted for the name survive, as they are kept apart from the nodes.
    node = std::make_unique<FakeKdwNodeMap::SNode>();
    node->kind = kind;
    return *node;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddBoolean(const std::string& name, bool value) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    Added(m_nodes, name, gic::ftBoolean).value.integer = value ? 1 : 0;
    return *this;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddInteger(const std::string& name, long long value, long long minimum,
                                           long long maximum, long long increment) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    SNode& node = Added(m_nodes, name, gic::ftInteger);
    // The start value is not compared with the limits; they are enforced by Write.
    node.value.integer = value;
    node.minimum = minimum;
    node.maximum = maximum;
    node.increment = increment;
    return *this;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddFloat(const std::string& name, double value, double minimum,
                                         double maximum) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    SNode& node = Added(m_nodes, name, gic::ftFloat);
    node.value.real = value;
    node.realMinimum = minimum;
    node.realMaximum = maximum;
    return *this;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddString(const std::string& name, const std::string& value) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    Added(m_nodes, name, gic::ftString).value.text = value;
    return *this;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddEnum(const std::string& name, long long value,
                                        std::vector<SFakeEntry> entries) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    SNode& node = Added(m_nodes, name, gic::ftEnum);
    node.value.integer = value;
    node.entries = std::move(entries);
    return *this;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddCommand(const std::string& name, int pollsUntilDone) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    Added(m_nodes, name, gic::ftCommand).pollsUntilDone = pollsUntilDone;
    return *this;
}

FakeKdwNodeMap& FakeKdwNodeMap::AddRegister(const std::string& name, long long length) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    Added(m_nodes, name, gic::ftRegister).maximum = length;
    return *this;
}

// Like the other setters that look a node up, this ignores an unknown name, so the command has to
// be added before its hook is set.
void FakeKdwNodeMap::OnExecute(const std::string& command, std::function<void(FakeKdwNodeMap&)> hook) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    if (SNode* node = Node(command))
        node->onExecute = std::move(hook);
}

void FakeKdwNodeMap::SetLimits(const std::string& name, long long minimum, long long maximum) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    if (SNode* node = Node(name)) {
        // Changes the limits and leaves the current value alone, even if it now lies outside them.
        node->minimum = minimum;
        node->maximum = maximum;
    }
}

void FakeKdwNodeMap::Remove(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    m_nodes.erase(name);
}

void FakeKdwNodeMap::SetAvailable(const std::string& name, bool available) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    if (SNode* node = Node(name))
        node->available = available;
}

void FakeKdwNodeMap::Fail(const std::string& name, EAccess access, EFault fault, int count) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    // Replaces an earlier script for the same name and access. The node need not exist, so the
    // look-up of an absent feature can be made to fail too.
    m_faults[name][access] = {fault, count};
}

void FakeKdwNodeMap::KeyBy(const std::string& name, const std::string& selector) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    if (SNode* node = Node(name))
        node->selector = selector;
}

void FakeKdwNodeMap::Derive(const std::string& name, std::function<SFakeValue(FakeKdwNodeMap&)> derive) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    if (SNode* node = Node(name))
        node->derive = std::move(derive);
}

namespace {

// The value a keyed node reads and writes: the one of its selector's current value.
SFakeValue& Slot(FakeKdwNodeMap& map, FakeKdwNodeMap::SNode& node) {
    if (node.selector.empty())
        return node.value;
    FakeKdwNodeMap::SNode* selector = map.Node(node.selector);
    if (!selector)
        throw std::runtime_error("fake selector missing");
    // The first use of a selector value starts from the node's plain value, and later uses find
    // the slot made then. With a plain value of 5, writing 7 under selector 0 leaves selector 1
    // reading 5.
    const auto it = node.keyed.try_emplace(selector->value.integer, node.value).first;
    return it->second;
}

} // namespace

// Reads without logging, scripted faults or overlap counting. An unknown name gives a default
// value, though a derived value or a missing selector can still throw.
SFakeValue FakeKdwNodeMap::Peek(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    SNode* node = Node(name);
    if (!node)
        return {};
    return node->derive ? node->derive(*this) : Slot(*this, *node);
}

// Writes past the limits, the log and the scripted faults. On a derived node the stored value
// changes but reads do not show it.
void FakeKdwNodeMap::Poke(const std::string& name, const SFakeValue& value) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    if (SNode* node = Node(name))
        Slot(*this, *node) = value;
}

void FakeKdwNodeMap::ThrowScripted(const std::string& name, EAccess access) {
    const auto faults = m_faults.find(name);
    if (faults == m_faults.end())
        return;
    const auto fault = faults->second.find(access);
    if (fault != faults->second.end() && fault->second.second > 0) {
        // Counted down before the throw, so a count of 2 fails two accesses and lets the third
        // through. The spent entry stays with a count of 0.
        --fault->second.second;
        Throw(fault->second.first);
    }
}

SFakeValue FakeKdwNodeMap::Read(const std::string& name, EAccess access) {
    // The scope opens before the lock is taken. The other way round, a second thread would wait at
    // the mutex and its overlap would not be counted.
    CAccessScope scope(*this);
    std::lock_guard<std::recursive_mutex> lock(m_data);
    // Logged before anything can fail, so a refused access shows up in the log as well.
    m_log.push_back(name + " " + AccessName(access));
    // Faults come before the node check, so a scripted one also wins over the error for a removed
    // feature.
    ThrowScripted(name, access);
    SNode* node = Node(name);
    if (!node)
        throw std::runtime_error("fake feature removed");
    SFakeValue out;
    switch (access) {
    case EAccess::Min:
        // Both number forms are filled in, and the feature object takes the one of its kind.
        out.integer = node->minimum;
        out.real = node->realMinimum;
        return out;
    case EAccess::Max:
        out.integer = node->maximum;
        out.real = node->realMaximum;
        return out;
    case EAccess::Available:
        out.integer = node->available ? 1 : 0;
        return out;
    case EAccess::Execute:
        // Each execute restarts the count, even if the previous run was not polled to its end. The
        // hook runs with the mutex held, which its calls back into the map rely on being
        // recursive.
        node->pollsLeft = node->pollsUntilDone;
        if (node->onExecute)
            node->onExecute(*this);
        return out;
    case EAccess::IsDone:
        // With pollsUntilDone at 2 the answers are 0, 0 and then 1 for every further poll. A
        // command not yet executed answers 1 at once, as its count starts at 0.
        if (node->pollsLeft == 0)
            out.integer = 1;
        else if (node->pollsLeft > 0)
            --node->pollsLeft;
        return out;
    default:
        // A derived value wins over the stored one; otherwise the slot of the current selector
        // value is copied out.
        return node->derive ? node->derive(*this) : Slot(*this, *node);
    }
}

void FakeKdwNodeMap::Write(const std::string& name, const SFakeValue& value, const std::string& logged) {
    CAccessScope scope(*this);
    std::lock_guard<std::recursive_mutex> lock(m_data);
    m_log.push_back(name + " setValue " + logged);
    // Scripted faults and limits both come before the assignment at the end, so a refused write
    // leaves the old value in place.
    ThrowScripted(name, EAccess::SetValue);
    SNode* node = Node(name);
    if (!node)
        throw std::runtime_error("fake feature removed");
    // Writes outside the limits are refused, as a camera's node map refuses them.
    if ((node->kind == gic::ftInteger && (value.integer < node->minimum || value.integer > node->maximum)) ||
        (node->kind == gic::ftFloat && (value.real < node->realMinimum || value.real > node->realMaximum)))
        throw std::out_of_range("fake value out of range");
    Slot(*this, *node) = value;
}

tyx::TSharedPtr<gic::IFeature> FakeKdwNodeMap::Make(const std::string& name, SNode& node) {
    switch (node.kind) {
    case gic::ftBoolean:
        return tyx::TSharedPtr<gic::IFeature>(new CBoolean(this, name, node.kind));
    case gic::ftInteger:
        return tyx::TSharedPtr<gic::IFeature>(new CInteger(this, name, node.kind));
    case gic::ftFloat:
        return tyx::TSharedPtr<gic::IFeature>(new CFloat(this, name, node.kind));
    case gic::ftString:
        return tyx::TSharedPtr<gic::IFeature>(new CString(this, name, node.kind));
    case gic::ftEnum:
        // Enumerations also receive their entries, because they check values and names themselves
        // before calling the map.
        return tyx::TSharedPtr<gic::IFeature>(new CEnum(this, name, node.entries));
    case gic::ftCommand:
        return tyx::TSharedPtr<gic::IFeature>(new CCommand(this, name, node.kind));
    case gic::ftRegister:
        return tyx::TSharedPtr<gic::IFeature>(new CRegister(this, name, node.kind));
    default:
        // Any other kind gets the plain feature, which has a name and a type but no value access.
        return tyx::TSharedPtr<gic::IFeature>(new CFeature(this, name, node.kind));
    }
}

tyx::TSharedPtr<gic::IFeature> FakeKdwNodeMap::feature(const char* name) {
    CAccessScope scope(*this);
    std::lock_guard<std::recursive_mutex> lock(m_data);
    // A null name is treated as an empty one, so it is logged and looked up like any other.
    const std::string key = name ? name : "";
    m_log.push_back(key + " lookup");
    ThrowScripted(key, EAccess::Lookup);
    SNode* node = Node(key);
    // An unknown name gives a null pointer; exceptions from a look-up come from scripted faults.
    return node ? Make(key, *node) : tyx::TSharedPtr<gic::IFeature>();
}

// Indexes follow the map's order, which is alphabetical by name, so adding or removing a feature
// shifts those after it. This look-up is neither logged nor open to scripted faults.
tyx::TSharedPtr<gic::IFeature> FakeKdwNodeMap::feature(std::uint32_t index) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    auto it = m_nodes.begin();
    for (std::uint32_t i = 0; i < index && it != m_nodes.end(); ++i)
        ++it;
    return it == m_nodes.end() ? tyx::TSharedPtr<gic::IFeature>() : Make(it->first, *it->second);
}

std::uint32_t FakeKdwNodeMap::featureCount() {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    return static_cast<std::uint32_t>(m_nodes.size());
}

bool FakeKdwNodeMap::ReadData(std::uint32_t, void*, std::uint32_t) {
    // Raw access by address is refused, here and in WriteData; values are reached through named
    // features.
    return false;
}

bool FakeKdwNodeMap::WriteData(std::uint32_t, const void*, std::uint32_t) {
    return false;
}

tyx::CString FakeKdwNodeMap::xmlFilename() {
    return tyx::CString("fake-kdw.xml");
}

const void* FakeKdwNodeMap::xmlRawData() {
    // There is no XML behind the map: the raw data is null with a size of 0, and the text is
    // empty, though not a null pointer.
    return nullptr;
}

std::uint64_t FakeKdwNodeMap::xmlRawSize() {
    return 0;
}

const char* FakeKdwNodeMap::xml() {
    return "";
}

void FakeKdwNodeMap::OnEvent(std::uint16_t) {}

std::vector<std::string> FakeKdwNodeMap::Log() {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    // Returns a copy made under the lock, so the caller can walk through it while other threads go
    // on logging.
    return m_log;
}

void FakeKdwNodeMap::ClearLog() {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    m_log.clear();
}

bool FakeKdwNodeMap::Touched(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(m_data);
    for (const std::string& line : m_log)
        if (line.compare(0, name.size() + 1, name + " ") == 0)
            return true;
    return false;
}

} // namespace kdw::test
