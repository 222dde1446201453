// The facade's checked entry of the interpreter's nodes: the access refusals, the limit and entry
// checks of writes, and the translation of errors into the facade's and the core library's
// exceptions.
#include "TinyNodeKinds.h"

#include "tyx/Exceptions.h"

#include <cmath>

namespace tyx::cam::gic {

ITinyFloat::~ITinyFloat() = default;
ITinyBoolean::~ITinyBoolean() = default;
ITinyString::~ITinyString() = default;
ITinyEnum::~ITinyEnum() = default;
ITinyCommand::~ITinyCommand() = default;
ITinyRegister::~ITinyRegister() = default;

void TranslateException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CAccessException&) {
        throw;
    } catch (const CDynamicCastException&) {
        throw;
    } catch (const CPropertyException&) {
        throw;
    } catch (const CTimeoutException&) {
        throw;
    } catch (const tyx::COutOfRangeException&) {
        throw;
    } catch (const tyx::CInvalidArgumentException&) {
        throw;
    } catch (const tyx::CLogicException&) {
        throw;
    } catch (const tyx::CRuntimeException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::out_of_range& e) {
        tyx::ThrowOutOfRangeException("%s", e.what());
    } catch (const std::invalid_argument& e) {
        tyx::ThrowInvalidArgumentException("%s", e.what());
    } catch (const std::logic_error& e) {
        tyx::ThrowLogicException("%s", e.what());
    } catch (const std::exception& e) {
        tyx::ThrowRuntimeException("%s", e.what());
    } catch (...) {
        tyx::ThrowRuntimeException("%s", "Unknown error");
    }
}

void CTinyFeature::RequireReadable() {
    if (!Readable())
        throw CAccessException(tyx::strprintf("Node %s is not readable.", m_name.c_str()).c_str());
}

void CTinyFeature::RequireWritable() {
    if (!Writable())
        throw CAccessException(tyx::strprintf("Node %s is not writable.", m_name.c_str()).c_str());
}

void CheckWrite(ITinyInteger& node, std::int64_t value) {
    const std::int64_t min = node.InternalMin(), max = node.InternalMax(), inc = node.InternalInc();
    const auto v = static_cast<long long>(value), lo = static_cast<long long>(min);
    if (value < min)
        tyx::ThrowOutOfRangeException("Value = %lld must be equal or greater than Min = %lld.", v, lo);
    if (value > max)
        tyx::ThrowOutOfRangeException("Value = %lld must be equal or smaller than Max = %lld.", v,
                                      static_cast<long long>(max));
    // In unsigned arithmetic, so that the distance from a very low minimum cannot overflow.
    if (inc > 1 && (static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(min)) %
                           static_cast<std::uint64_t>(inc) !=
                       0)
        tyx::ThrowOutOfRangeException(
            "Value = %lld must be a multiple of the increment %lld from Min = %lld.", v,
            static_cast<long long>(inc), lo);
}

void CheckWrite(ITinyFloat& node, double value) {
    const double min = node.InternalMin(), max = node.InternalMax();
    if (std::isnan(value) || value < min || value > max)
        tyx::ThrowOutOfRangeException("Value = %g must be within Min = %g and Max = %g.", value, min, max);
}

void CheckWrite(ITinyEnum& node, std::int64_t value) {
    for (std::uint32_t i = 0, n = node.entryCount(); i < n; ++i)
        if (auto e = node.entry(i); e && e->value() == value)
            return;
    tyx::ThrowInvalidArgumentException("Enumeration %s has no entry of value %lld.", node.name().c_str(),
                                       static_cast<long long>(value));
}

tyx::TSharedPtr<IEnumEntry> EntryNamed(ITinyEnum& node, const char* name) {
    for (std::uint32_t i = 0, n = node.entryCount(); i < n; ++i)
        if (auto e = node.entry(i); e && e->name().Equals(name ? name : ""))
            return e;
    return {};
}

void ThrowNoEntryNamed(const tyx::CString& node, const char* name) {
    tyx::ThrowInvalidArgumentException("Enumeration %s has no entry named %s.", node.c_str(),
                                       name ? name : "");
}

} // namespace tyx::cam::gic
