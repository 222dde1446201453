#pragma once
// The two faces of every node kind. The facade's interfaces (tyx/cam/GenICam.h) are the checked
// public entry that the adapter hands out: access, limits and entry names are checked there, and
// every error leaves as a facade or core-library exception. The ITiny… interfaces are the
// unchecked internal path: nodes call each other through them (pValue chains, formulas, switches,
// converters), and so do the white-box tests. Both derive from IFeature, so a node is reached by
// either face from the node list. Each node kind implements the internal interface of
// its kind; the TChecked… mixin of the kind implements the facade over it, once for all nodes.
#include "TinyFeature.h"

namespace tyx::cam::gic {

// The number kinds, integer and float alike.
template <class T> class ITinyNumber : public virtual IFeature {
public:
    ~ITinyNumber() override = default;
    virtual T InternalValue() = 0;
    virtual void InternalSetValue(T value) = 0;
    virtual T InternalMin() = 0;
    virtual T InternalMax() = 0;
    virtual T InternalInc() = 0;
    // Checks nothing, so one function serves both faces.
    virtual ERepresentation representation() = 0;
};

using ITinyInteger = ITinyNumber<std::int64_t>;

class ITinyFloat : public ITinyNumber<double> {
public:
    ~ITinyFloat() override;
    virtual bool hasIncrement() = 0;
};

class ITinyBoolean : public virtual IFeature {
public:
    virtual ~ITinyBoolean();
    virtual bool InternalValue() = 0;
    virtual void InternalSetValue(bool value) = 0;
};

class ITinyString : public virtual IFeature {
public:
    virtual ~ITinyString();
    virtual tyx::CString InternalValue() = 0;
    virtual void InternalSetValue(const char* value) = 0;
};

class ITinyEnum : public virtual IFeature {
public:
    virtual ~ITinyEnum();
    virtual std::int64_t InternalValue() = 0;
    virtual void InternalSetValue(std::int64_t value) = 0;
    // The name of the current value's entry; raises when no entry has the value.
    virtual tyx::CString InternalValueString() = 0;
    // Sets the value of the entry of that name; raises when there is none.
    virtual void InternalSetValueString(const char* value) = 0;
    // The entry of that name; raises when there is none.
    virtual tyx::TSharedPtr<IEnumEntry> InternalEntry(const char* name) = 0;
    virtual std::uint32_t entryCount() = 0;
    virtual tyx::TSharedPtr<IEnumEntry> entry(std::uint32_t index) = 0;
};

class ITinyCommand : public virtual IFeature {
public:
    virtual ~ITinyCommand();
    virtual void InternalExecute() = 0;
    virtual bool InternalIsDone() = 0;
};

class ITinyRegister : public virtual IFeature {
public:
    virtual ~ITinyRegister();
    virtual std::int64_t InternalLength() = 0;
    virtual void InternalRead(void* buffer, std::uint32_t count) = 0;
    virtual void InternalWrite(const void* buffer, std::uint32_t count) = 0;
};

// The facade's refusals of a write that the kind does not accept: an integer or float outside
// the limits (or off the increment), an enumeration value that no entry has. Booleans and strings
// take any value.
void CheckWrite(ITinyInteger& node, std::int64_t value);
void CheckWrite(ITinyFloat& node, double value);
void CheckWrite(ITinyEnum& node, std::int64_t value);
inline void CheckWrite(ITinyBoolean&, bool) {}
inline void CheckWrite(ITinyString&, const char*) {}
// The entry of an enumeration by name; empty when there is none.
tyx::TSharedPtr<IEnumEntry> EntryNamed(ITinyEnum& node, const char* name);
[[noreturn]] void ThrowNoEntryNamed(const tyx::CString& node, const char* name);

// The facade's value() and setValue() of a kind over its internal ones: Get is what value()
// answers, Set what setValue() takes.
template <class Base, class Facade, class Internal, class Get, class Set>
class TCheckedValue : public Base, public virtual Facade, public Internal {
public:
    using Base::Base;
    Get value() final {
        return this->CheckedRead([&] { return this->InternalValue(); });
    }
    void setValue(Set value) final {
        this->CheckedWrite([&] {
            CheckWrite(*this, value);
            this->InternalSetValue(value);
        });
    }
};

// The number kinds add their limits.
template <class Base, class Facade, class Internal, class T>
class TCheckedNumber : public TCheckedValue<Base, Facade, Internal, T, T> {
public:
    using TCheckedValue<Base, Facade, Internal, T, T>::TCheckedValue;
    T maxValue() final {
        return this->Checked([&] { return this->InternalMax(); });
    }
    T minValue() final {
        return this->Checked([&] { return this->InternalMin(); });
    }
    T increment() final {
        return this->Checked([&] { return this->InternalInc(); });
    }
};

template <class Base> using TCheckedInteger = TCheckedNumber<Base, IInteger, ITinyInteger, std::int64_t>;
template <class Base> using TCheckedFloat = TCheckedNumber<Base, IFloat, ITinyFloat, double>;
template <class Base> using TCheckedBoolean = TCheckedValue<Base, IBoolean, ITinyBoolean, bool, bool>;
template <class Base>
using TCheckedString = TCheckedValue<Base, IString, ITinyString, tyx::CString, const char*>;

// The enumeration adds its entries by name.
template <class Base>
class TCheckedEnum : public TCheckedValue<Base, IEnum, ITinyEnum, std::int64_t, std::int64_t> {
public:
    using TCheckedValue<Base, IEnum, ITinyEnum, std::int64_t, std::int64_t>::TCheckedValue;
    tyx::CString valueString() final {
        return this->CheckedRead([&] { return this->InternalValueString(); });
    }
    void setValueString(const char* value) final {
        this->CheckedWrite([&] {
            const tyx::TSharedPtr<IEnumEntry> e = EntryNamed(*this, value);
            if (!e)
                ThrowNoEntryNamed(this->name(), value);
            this->InternalSetValue(e->value());
        });
    }
    tyx::TSharedPtr<IEnumEntry> entry(const char* name) final {
        return this->Checked([&] { return EntryNamed(*this, name); });
    }
};

template <class Base> class TCheckedCommand : public Base, public virtual ICommand, public ITinyCommand {
public:
    using Base::Base;
    void Execute() final {
        this->CheckedWrite([&] { InternalExecute(); });
    }
    bool IsDone() final {
        return this->Checked([&] { return InternalIsDone(); });
    }
};

// Base implements ITinyRegister: every register kind moves bytes, the raw Register alone presents
// them as a facade register.
template <class Base> class TCheckedRegister : public Base, public virtual IRegister {
public:
    using Base::Base;
    std::int64_t length() final {
        return this->Checked([&] { return this->InternalLength(); });
    }
    void Read(void* buffer, std::uint32_t count) final {
        this->CheckedRead([&] { this->InternalRead(buffer, count); });
    }
    void Write(const void* buffer, std::uint32_t count) final {
        this->CheckedWrite([&] { this->InternalWrite(buffer, count); });
    }
};

} // namespace tyx::cam::gic
