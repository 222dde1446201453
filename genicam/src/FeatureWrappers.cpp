// The feature wrappers of the adapter, one class per facade kind.
#include "FeatureWrappers.h"

#include "tyx/Exceptions.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <cmath>

namespace tyx::cam::gic {

namespace {

// Runs f; whatever the node raises leaves as the matching core-library or facade exception.
template <class F> auto Guard(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        TranslateException(std::current_exception());
    }
}

class CCategoryRefImpl : public CFeatureRefImpl, public virtual ICategory {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    tyx::TSharedPtr<IFeature> feature(std::uint32_t index) override {
        return WrapNode(As<ICategory>()->feature(index));
    }
    std::uint32_t featureCount() override { return As<ICategory>()->featureCount(); }
};

class CIntegerRefImpl : public CFeatureRefImpl, public virtual IInteger {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    std::int64_t value() override {
        return Guard([&] {
            RequireReadable();
            return As<IInteger>()->value();
        });
    }
    void setValue(std::int64_t v) override {
        Guard([&] {
            RequireWritable();
            IInteger* node = As<IInteger>();
            const std::int64_t lo = node->minValue(), hi = node->maxValue(), inc = node->increment();
            if (v < lo)
                tyx::ThrowOutOfRangeException("Value = %lld must be equal or greater than Min = %lld.",
                                              static_cast<long long>(v), static_cast<long long>(lo));
            if (v > hi)
                tyx::ThrowOutOfRangeException("Value = %lld must be equal or smaller than Max = %lld.",
                                              static_cast<long long>(v), static_cast<long long>(hi));
            if (inc > 1 && (static_cast<std::uint64_t>(v) - static_cast<std::uint64_t>(lo)) %
                                   static_cast<std::uint64_t>(inc) !=
                               0)
                tyx::ThrowOutOfRangeException(
                    "Value = %lld must be a multiple of the increment %lld from Min = %lld.",
                    static_cast<long long>(v), static_cast<long long>(inc), static_cast<long long>(lo));
            node->setValue(v);
        });
    }
    std::int64_t maxValue() override {
        return Guard([&] { return As<IInteger>()->maxValue(); });
    }
    std::int64_t minValue() override {
        return Guard([&] { return As<IInteger>()->minValue(); });
    }
    std::int64_t increment() override {
        return Guard([&] { return As<IInteger>()->increment(); });
    }
    ERepresentation representation() override {
        const ERepresentation r = As<IInteger>()->representation();
        return r <= repMACAddress ? r : repPureNumber;
    }
};

class CFloatRefImpl : public CFeatureRefImpl, public virtual IFloat {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    double value() override {
        return Guard([&] {
            RequireReadable();
            return As<IFloat>()->value();
        });
    }
    void setValue(double v) override {
        Guard([&] {
            RequireWritable();
            IFloat* node = As<IFloat>();
            const double lo = node->minValue(), hi = node->maxValue();
            if (std::isnan(v) || v < lo || v > hi)
                tyx::ThrowOutOfRangeException("Value = %g must be within Min = %g and Max = %g.", v, lo, hi);
            node->setValue(v);
        });
    }
    double maxValue() override {
        return Guard([&] { return As<IFloat>()->maxValue(); });
    }
    double minValue() override {
        return Guard([&] { return As<IFloat>()->minValue(); });
    }
    double increment() override {
        return Guard([&] { return As<IFloat>()->increment(); });
    }
    bool hasIncrement() override {
        return Guard([&] { return As<IFloat>()->hasIncrement(); });
    }
    ERepresentation representation() override {
        const ERepresentation r = As<IFloat>()->representation();
        return r <= repMACAddress ? r : repPureNumber;
    }
};

class CBooleanRefImpl : public CFeatureRefImpl, public virtual IBoolean {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    bool value() override {
        return Guard([&] {
            RequireReadable();
            return As<IBoolean>()->value();
        });
    }
    void setValue(bool v) override {
        Guard([&] {
            RequireWritable();
            As<IBoolean>()->setValue(v);
        });
    }
};

class CStringRefImpl : public CFeatureRefImpl, public virtual IString {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    tyx::CString value() override {
        return Guard([&] {
            RequireReadable();
            return As<IString>()->value();
        });
    }
    void setValue(const char* v) override {
        Guard([&] {
            RequireWritable();
            As<IString>()->setValue(v);
        });
    }
};

class CEnumEntryRefImpl : public CFeatureRefImpl, public virtual IEnumEntry {
public:
    // The feature side of the entry is borrowed: m_entry keeps the entry alive.
    explicit CEnumEntryRefImpl(tyx::TSharedPtr<IEnumEntry> entry)
        : CFeatureRefImpl(tyx::TSharedPtr<IFeature>(dynamic_cast<IFeature*>(entry.get()),
                                                    tyx::TSharedPtr<IFeature>::BorrowedDeleter())),
          m_entry(std::move(entry)) {}
    tyx::CString name() override { return m_entry->name(); }
    tyx::CString description() override {
        return Guard([&] { return m_entry->description(); });
    }
    tyx::CString tooltip() override {
        return Guard([&] { return m_entry->tooltip(); });
    }
    std::int64_t value() override { return m_entry->value(); }
    EVisibility visibility() override {
        const EVisibility v = Guard([&] { return m_entry->visibility(); });
        return v <= visInvisible ? v : visExpert;
    }
    bool isAvailable() override {
        return Guard([&] { return m_entry->isAvailable(); });
    }

private:
    tyx::TSharedPtr<IEnumEntry> m_entry;
};

class CEnumRefImpl : public CFeatureRefImpl, public virtual IEnum {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    std::int64_t value() override {
        return Guard([&] {
            RequireReadable();
            return As<IEnum>()->value();
        });
    }
    void setValue(std::int64_t v) override {
        Guard([&] {
            RequireWritable();
            IEnum* node = As<IEnum>();
            for (std::uint32_t i = 0, n = node->entryCount(); i < n; ++i) {
                if (auto e = node->entry(i); e && e->value() == v) {
                    node->setValue(v);
                    return;
                }
            }
            tyx::ThrowInvalidArgumentException("Enumeration %s has no entry of value %lld.",
                                               m_node->name().c_str(), static_cast<long long>(v));
        });
    }
    tyx::CString valueString() override {
        return Guard([&] {
            RequireReadable();
            return As<IEnum>()->valueString();
        });
    }
    void setValueString(const char* v) override {
        Guard([&] {
            RequireWritable();
            IEnum* node = As<IEnum>();
            for (std::uint32_t i = 0, n = node->entryCount(); i < n; ++i) {
                if (auto e = node->entry(i); e && e->name().Equals(v ? v : "")) {
                    node->setValue(e->value());
                    return;
                }
            }
            tyx::ThrowInvalidArgumentException("Enumeration %s has no entry named %s.",
                                               m_node->name().c_str(), v ? v : "");
        });
    }
    std::uint32_t entryCount() override {
        return Guard([&] { return As<IEnum>()->entryCount(); });
    }
    tyx::TSharedPtr<IEnumEntry> entry(std::uint32_t index) override {
        return Guard([&] { return Wrap(As<IEnum>()->entry(index)); });
    }
    tyx::TSharedPtr<IEnumEntry> entry(const char* name) override {
        return Guard([&] {
            IEnum* node = As<IEnum>();
            for (std::uint32_t i = 0, n = node->entryCount(); i < n; ++i)
                if (auto e = node->entry(i); e && e->name().Equals(name ? name : ""))
                    return Wrap(e);
            return tyx::TSharedPtr<IEnumEntry>();
        });
    }

private:
    static tyx::TSharedPtr<IEnumEntry> Wrap(const tyx::TSharedPtr<IEnumEntry>& e) {
        if (!e)
            return {};
        return tyx::TSharedPtr<IEnumEntry>(static_cast<IEnumEntry*>(new CEnumEntryRefImpl(e)));
    }
};

class CCommandRefImpl : public CFeatureRefImpl, public virtual ICommand {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    void Execute() override {
        Guard([&] {
            RequireWritable();
            As<ICommand>()->Execute();
        });
    }
    bool IsDone() override {
        return Guard([&] { return As<ICommand>()->IsDone(); });
    }
};

class CRegisterRefImpl : public CFeatureRefImpl, public virtual IRegister {
public:
    using CFeatureRefImpl::CFeatureRefImpl;
    std::int64_t length() override {
        return Guard([&] { return As<IRegister>()->length(); });
    }
    void Read(void* buffer, std::uint32_t length) override {
        Guard([&] {
            RequireReadable();
            As<IRegister>()->Read(buffer, length);
        });
    }
    void Write(const void* buffer, std::uint32_t length) override {
        Guard([&] {
            RequireWritable();
            As<IRegister>()->Write(buffer, length);
        });
    }
};

template <class W> tyx::TSharedPtr<IFeature> Make(const tyx::TSharedPtr<IFeature>& node) {
    return tyx::TSharedPtr<IFeature>(static_cast<IFeature*>(new W(node)));
}

} // namespace

CFeatureRefImpl::~CFeatureRefImpl() = default;

void CFeatureRefImpl::RequireReadable() {
    if (!m_node->isReadable())
        throw CAccessException(tyx::strprintf("Node %s is not readable.", m_node->name().c_str()).c_str());
}

void CFeatureRefImpl::RequireWritable() {
    if (!m_node->isWritable())
        throw CAccessException(tyx::strprintf("Node %s is not writable.", m_node->name().c_str()).c_str());
}

tyx::CString CFeatureRefImpl::name() {
    return Guard([&] { return m_node->name(); });
}
tyx::CString CFeatureRefImpl::displayName() {
    return Guard([&] { return m_node->displayName(); });
}
tyx::CString CFeatureRefImpl::description() {
    return Guard([&] { return m_node->description(); });
}
tyx::CString CFeatureRefImpl::tooltip() {
    return Guard([&] { return m_node->tooltip(); });
}
tyx::CString CFeatureRefImpl::category() {
    return Guard([&] { return m_node->category(); });
}
EFeatureType CFeatureRefImpl::type() {
    const EFeatureType t = Guard([&] { return m_node->type(); });
    return t <= ftEnumEntry ? t : ftOther;
}
EVisibility CFeatureRefImpl::visibility() {
    const EVisibility v = Guard([&] { return m_node->visibility(); });
    return v <= visInvisible ? v : visExpert;
}
bool CFeatureRefImpl::isAvailable() {
    return Guard([&] { return m_node->isAvailable(); });
}
bool CFeatureRefImpl::isReadable() {
    return Guard([&] { return m_node->isReadable(); });
}
bool CFeatureRefImpl::isWritable() {
    return Guard([&] { return m_node->isWritable(); });
}
bool CFeatureRefImpl::isImplemented() {
    return Guard([&] { return m_node->isImplemented(); });
}

tyx::TSharedPtr<IFeature> WrapNode(const tyx::TSharedPtr<IFeature>& node) {
    if (!node)
        return {};
    switch (node->type()) {
    case ftInteger:
        return Make<CIntegerRefImpl>(node);
    case ftBoolean:
        return Make<CBooleanRefImpl>(node);
    case ftCommand:
        return Make<CCommandRefImpl>(node);
    case ftFloat:
        return Make<CFloatRefImpl>(node);
    case ftString:
        return Make<CStringRefImpl>(node);
    case ftRegister:
        return Make<CRegisterRefImpl>(node);
    case ftCategory:
        return Make<CCategoryRefImpl>(node);
    case ftEnum:
        return Make<CEnumRefImpl>(node);
    default:
        return Make<CFeatureRefImpl>(node);
    }
}

} // namespace tyx::cam::gic
