// The six standard GigE Vision configuration features of a camera, read into one settings entry
// and written back from it. On the camera an address holds its first number in the most
// significant byte; the address helpers hold it in the lowest byte, so every value is swapped
// once between the two, in both directions.
#include "CamNetSetupModel.h"

#include "dns/AddressHelpers.h"
#include "tyx/ByteOrder.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace gic = tyx::cam::gic;

namespace {

constexpr const char kCurrentIP[] = "GevCurrentIPAddress";
constexpr const char kPersistentIP[] = "GevPersistentIPAddress";
constexpr const char kPersistentMask[] = "GevPersistentSubnetMask";
constexpr const char kPersistentGateway[] = "GevPersistentDefaultGateway";
constexpr const char kDhcpFlag[] = "GevCurrentIPConfigurationDHCP";
constexpr const char kPersistentFlag[] = "GevCurrentIPConfigurationPersistentIP";

// Between the camera's order and the helpers' order (the same swap both ways).
std::uint32_t SwapAddress(std::uint32_t value) {
    std::uint8_t bytes[4];
    tyx::StoreBE32(bytes, value);
    return tyx::LoadLE32(bytes);
}

// The dotted text of a camera's address value; false for a value that is no 32-bit address.
bool AddressText(gic::IInteger& feature, QString& text) {
    const std::int64_t value = feature.value();
    if (value < 0 || value > 0xFFFFFFFFLL)
        return false;
    char dotted[16];
    IPToString(SwapAddress(static_cast<std::uint32_t>(value)), dotted);
    text = QString::fromLatin1(dotted);
    return true;
}

bool CameraValue(const QString& text, std::int64_t& value) {
    std::uint32_t ip = 0;
    if (!StringToIP(text.toUtf8().constData(), ip))
        return false;
    value = SwapAddress(ip);
    return true;
}

// The six features of one map; a member is empty when the feature is missing or of another kind.
struct SFeatures {
    tyx::TSharedPtr<gic::IInteger> current, address, mask, gateway;
    tyx::TSharedPtr<gic::IBoolean> dhcp, persistent;

    explicit SFeatures(gic::IGenICam& map)
        : current(map.TryGetInteger(kCurrentIP)), address(map.TryGetInteger(kPersistentIP)),
          mask(map.TryGetInteger(kPersistentMask)), gateway(map.TryGetInteger(kPersistentGateway)),
          dhcp(map.TryGetBoolean(kDhcpFlag)), persistent(map.TryGetBoolean(kPersistentFlag)) {}
    // The five that apply writes.
    bool persistentSettings() const { return address && mask && gateway && dhcp && persistent; }
};

} // namespace

bool CamNetSetupModel::ReadSettings(gic::IGenICam& map, SIpSettings& settings) {
    try {
        const SFeatures features(map);
        if (!features.current || !features.persistentSettings())
            return false;
        SIpSettings read = settings;
        if (!AddressText(*features.current, read.currentIP) ||
            !AddressText(*features.address, read.ipAddress) ||
            !AddressText(*features.mask, read.subnetMask) ||
            !AddressText(*features.gateway, read.defaultGateway))
            return false;
        // A camera that has both boot modes on tries the persistent address first.
        read.dhcpEnabled = features.dhcp->value() && !features.persistent->value();
        settings = read;
        return true;
    } catch (...) {
        return false;
    }
}

bool CamNetSetupModel::WriteSettings(gic::IGenICam& map, const SIpSettings& settings) {
    try {
        const SFeatures features(map);
        if (!features.persistentSettings())
            return false;
        std::int64_t address = 0, mask = 0, gateway = 0;
        if (!CameraValue(settings.ipAddress, address) || !CameraValue(settings.subnetMask, mask) ||
            !CameraValue(settings.defaultGateway, gateway))
            return false;
        // The persistent values are written also when DHCP is chosen; the flags come last.
        features.address->setValue(address);
        features.mask->setValue(mask);
        features.gateway->setValue(gateway);
        features.dhcp->setValue(settings.dhcpEnabled);
        features.persistent->setValue(!settings.dhcpEnabled);
        return true;
    } catch (...) {
        return false;
    }
}
