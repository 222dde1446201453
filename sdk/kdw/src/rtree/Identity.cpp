// The operations of the camera's identity, clocks and temperatures that are more than one node
// read or written by a rule: the optional variant, the real-time clock (its year counted from
// 2000 at the SDK surface), the IRIG time (whose year node is optional), the IRIG trigger time
// (a latched and committed group, cached as one entry) and the temperatures read as groups.
#include "KDWSDKRTree.h"

using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;
using kdw::rtree::TField;

namespace {

// The node is optional: both variant operations check that it exists before they read or write it.
constexpr const char* kVariant = ".version.product.variant";
constexpr const char* kClockGroup = ".system.time";
constexpr const char* kIrigGroup = ".system.irig";
constexpr const char* kIrigYear = ".system.irig.year";
constexpr const char* kTriggerTimeGroup = ".system.settings.trigger.time";
constexpr const char* kTemperatures = ".system.tempsens";
// The camera's year node holds the full year, while the SDK passes one byte, so both clock
// operations convert with this offset: 24 at the surface is 2024 in the node.
constexpr int kClockEpoch = 2000;

} // namespace

using kdw::rtree::NodeExists;

// Answers from the cache when it can, otherwise checks for the node and reads it. A camera without
// the node gives 0 and success, so a caller cannot tell a missing node from a variant that is 0.
std::uint32_t CKDWSDKRTree::GetVariant(unsigned char* variant) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The valid flag, not the value, says whether something is cached, because 0 is a
        // legitimate variant.
        if (c.cacheEnabled && k.variant.valid) {
            *variant = k.variant.value;
            return 0;
        }
        // A failed check is returned as an error of its own. Taking it for a missing node would
        // report variant 0, and cache it, after a mere communication failure.
        bool exists = false;
        if (const std::uint32_t code = NodeExists(c, kVariant, &exists))
            return code;
        // Stays 0 when the node is missing; that is the whole fallback.
        std::uint8_t value = 0;
        if (exists) {
            if (const int code = kdw::rtree::Get(c, kVariant, &value); code != reserrOk)
                return kdw::rtree::Code(code);
        }
        *variant = value;
        // The 0 of a missing node is cached too, so later calls repeat neither the existence check
        // nor the read until the cache is emptied.
        if (c.cacheEnabled)
            k.variant = {value, true};
        return 0;
    });
}

// A camera without the node has variant 0 and takes only that. A node that refuses writes (162)
// has taken the write when it already holds the value.
std::uint32_t CKDWSDKRTree::SetVariant(unsigned char variant) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        bool exists = false;
        if (const std::uint32_t code = NodeExists(c, kVariant, &exists))
            return code;
        // Without the node nothing is sent: variant 0 succeeds and goes on to the cache, while
        // variant 3, for example, is an invalid operation.
        if (!exists) {
            if (variant != 0)
                return kdw::rtree::kInvalidOperation;
        } else if (const int code = kdw::rtree::Set(c, kVariant, variant, true); code != reserrOk) {
            // Just the refusal code leads to the read-back below; other failures are returned at
            // once.
            if (code != reserrSetNotSupported)
                return kdw::rtree::Code(code);
            // Setting 3 on a read-only node that holds 3 succeeds, and setting 3 when it holds 2
            // returns the refusal. If the read-back itself fails, the caller still gets the
            // refusal and not the code of the read.
            std::uint8_t held = 0;
            if (kdw::rtree::Get(c, kVariant, &held) != reserrOk || held != variant)
                return kdw::rtree::Code(reserrSetNotSupported);
        }
        // Reached only when the camera is known to have the requested variant, so a failed set
        // leaves the earlier cache entry as it was.
        if (c.cacheEnabled)
            k.variant = {variant, true};
        return 0;
    });
}

// Reads the clock as one latched group. The cache argument is left unnamed because a running clock
// must come from the camera at each call.
std::uint32_t CKDWSDKRTree::GetRealTimeClock(unsigned char* year, unsigned char* month, unsigned char* day,
                                             unsigned char* hour, unsigned char* minute,
                                             unsigned char* second) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // The full year does not fit the caller's byte, so it is read as 32 bits and reduced after
        // the read.
        std::int32_t fullYear = 0;
        // The fields land in locals first, so a failed read leaves the caller's variables
        // untouched.
        std::uint8_t m = 0, d = 0, h = 0, mi = 0, s = 0;
        const std::uint32_t code = kdw::rtree::LatchedRead(
            c, kClockGroup, TField<std::int32_t>{"year", &fullYear}, TField<std::uint8_t>{"month", &m},
            TField<std::uint8_t>{"day", &d}, TField<std::uint8_t>{"hour", &h},
            TField<std::uint8_t>{"min", &mi}, TField<std::uint8_t>{"sec", &s});
        // From here on the group is complete. The year loses its offset and is cut to one byte,
        // which holds for 2000 to 2255: 2024 becomes 24.
        if (code != 0)
            return code;
        *year = static_cast<unsigned char>(fullYear - kClockEpoch);
        *month = m;
        *day = d;
        *hour = h;
        *minute = mi;
        *second = s;
        return 0;
    });
}

// Counterpart of GetRealTimeClock with the same field names; both lists must change together.
std::uint32_t CKDWSDKRTree::SetRealTimeClock(unsigned char year, unsigned char month, unsigned char day,
                                             unsigned char hour, unsigned char minute, unsigned char second) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // The sum is formed as int, so it cannot wrap in the byte: even 255 gives 2255.
        std::int32_t fullYear = year + kClockEpoch;
        // The fields point at this call's own parameters, which stay alive until the write has
        // returned.
        return kdw::rtree::CommittedWrite(
            c, kClockGroup, TField<std::int32_t>{"year", &fullYear}, TField<unsigned char>{"month", &month},
            TField<unsigned char>{"day", &day}, TField<unsigned char>{"hour", &hour},
            TField<unsigned char>{"min", &minute}, TField<unsigned char>{"sec", &second});
    });
}

// Latches and reads in separate steps, unlike GetRealTimeClock, because the optional year node
// cannot simply be listed among the group's fields.
std::uint32_t CKDWSDKRTree::GetIRIGTime(unsigned short* year, unsigned short* dayOfYear, unsigned char* hour,
                                        unsigned char* minute, unsigned char* second,
                                        unsigned short* millisecond, unsigned short* microsecond) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        kdw::rtree::SPath latch;
        if (!kdw::rtree::JoinPath(kIrigGroup, "read", latch))
            return kdw::rtree::kFailed;
        // The latch comes before the year and the fields, so that both are read after the same
        // latch. Reading the year earlier could pair an old year with a new day at the turn of the
        // year.
        if (const std::uint32_t code = kdw::rtree::Command(c, latch.text))
            return code;
        bool hasYear = false;
        if (const std::uint32_t code = NodeExists(c, kIrigYear, &hasYear))
            return code;
        // Delivered as 0 when the camera has no year node.
        std::uint16_t y = 0;
        if (hasYear) {
            if (const int code = kdw::rtree::Get(c, kIrigYear, &y); code != reserrOk)
                return kdw::rtree::Code(code);
        }
        // These fields are given the caller's pointers directly; the year is delivered only after
        // this read has succeeded.
        if (const std::uint32_t code = kdw::rtree::ReadFields(
                c, kIrigGroup, TField<unsigned short>{"day", dayOfYear}, TField<unsigned char>{"hour", hour},
                TField<unsigned char>{"min", minute}, TField<unsigned char>{"sec", second},
                TField<unsigned short>{"msec", millisecond}, TField<unsigned short>{"usec", microsecond}))
            return code;
        *year = y;
        return 0;
    });
}

// Writes the year on its own when its node exists, then the remaining fields as one committed
// group. Without the node the year argument is ignored and the call can still succeed.
std::uint32_t CKDWSDKRTree::SetIRIGTime(unsigned short year, unsigned short dayOfYear, unsigned char hour,
                                        unsigned char minute, unsigned char second,
                                        unsigned short millisecond, unsigned short microsecond) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        bool hasYear = false;
        if (const std::uint32_t code = NodeExists(c, kIrigYear, &hasYear))
            return code;
        // A failed year write returns before the group is touched. If the group write fails
        // instead, the year has already been written.
        if (hasYear) {
            if (const int code = kdw::rtree::Set(c, kIrigYear, year, true); code != reserrOk)
                return kdw::rtree::Code(code);
        }
        return kdw::rtree::CommittedWrite(
            c, kIrigGroup, TField<unsigned short>{"day", &dayOfYear}, TField<unsigned char>{"hour", &hour},
            TField<unsigned char>{"min", &minute}, TField<unsigned char>{"sec", &second},
            TField<unsigned short>{"msec", &millisecond}, TField<unsigned short>{"usec", &microsecond});
    });
}

namespace {

// One field list for both the read and the write, so their names and order cannot drift apart. The
// names are spelled out here ("minute", "millisecond"), whereas the IRIG time group uses "min" and
// "msec". The fields hold pointers into t, so t must outlive the tuple.
template <class P> auto TriggerTimeFields(P& t) {
    return std::make_tuple(TField<unsigned short>{"day", &t.day}, TField<unsigned char>{"hour", &t.hour},
                           TField<unsigned char>{"minute", &t.minute},
                           TField<unsigned char>{"second", &t.second},
                           TField<unsigned short>{"millisecond", &t.millisecond},
                           TField<unsigned short>{"microsecond", &t.microsecond});
}

} // namespace

std::uint32_t CKDWSDKRTree::GetIRIGTriggerTime(unsigned short* dayOfYear, unsigned char* hour,
                                               unsigned char* minute, unsigned char* second,
                                               unsigned short* millisecond, unsigned short* microsecond) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SIrigTriggerTime t;
        // The six values are cached as one entry and so always come from a single read or a single
        // write.
        if (c.cacheEnabled && k.irigTriggerTime.valid) {
            t = k.irigTriggerTime.value;
        } else {
            // std::apply spreads the tuple into separate field arguments, and the values arrive in
            // t through the pointers.
            const std::uint32_t code = std::apply(
                [&](auto... fields) { return kdw::rtree::LatchedRead(c, kTriggerTimeGroup, fields...); },
                TriggerTimeFields(t));
            // A failed read returns before the cache or the caller's variables change.
            if (code != 0)
                return code;
            if (c.cacheEnabled)
                k.irigTriggerTime = {t, true};
        }
        *dayOfYear = t.day;
        *hour = t.hour;
        *minute = t.minute;
        *second = t.second;
        *millisecond = t.millisecond;
        *microsecond = t.microsecond;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetIRIGTriggerTime(unsigned short dayOfYear, unsigned char hour,
                                               unsigned char minute, unsigned char second,
                                               unsigned short millisecond, unsigned short microsecond) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Positional initialisation: the order must match the member order of SIrigTriggerTime,
        // since swapped members of the same type would still compile.
        kdw::rtree::SIrigTriggerTime t{dayOfYear, hour, minute, second, millisecond, microsecond};
        const std::uint32_t code = std::apply(
            [&](auto... fields) { return kdw::rtree::CommittedWrite(c, kTriggerTimeGroup, fields...); },
            TriggerTimeFields(t));
        // Only a successful write replaces the entry, so the next get answers with these values
        // without a request.
        if (code == 0 && c.cacheEnabled)
            k.irigTriggerTime = {t, true};
        return code;
    });
}

// ---- Temperatures read as groups (plain: measured values are never cached) ---------------------

std::uint32_t CKDWSDKRTree::GetBoardTemperatures(float* digitizerBoard, float* powerBoard) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // No latch command is sent for temperatures, and the values go straight to the caller's
        // pointers.
        return kdw::rtree::ReadFields(c, kTemperatures, TField<float>{"digitizer", digitizerBoard},
                                      TField<float>{"powerBoard", powerBoard});
    });
}

// Reads the same two nodes as GetYxTemperatures and "internal" in addition.
std::uint32_t CKDWSDKRTree::GetVqTemperatures(float* frontPanel, float* airGap, float* internal) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        return kdw::rtree::ReadFields(c, kTemperatures, TField<float>{"frontPanel", frontPanel},
                                      TField<float>{"airGap", airGap}, TField<float>{"internal", internal});
    });
}

// Does not ask for "internal", so the result does not depend on that node.
std::uint32_t CKDWSDKRTree::GetYxTemperatures(float* frontPanel, float* airGap) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        return kdw::rtree::ReadFields(c, kTemperatures, TField<float>{"frontPanel", frontPanel},
                                      TField<float>{"airGap", airGap});
    });
}
