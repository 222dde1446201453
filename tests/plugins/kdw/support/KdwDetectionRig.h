#pragma once
// What the Kdw detection tests share: the process's registries set up with the four Kdw families
// of the plug-in's objects and the fake transports (FakeTransports.h), Kdw camera trees written
// from a record, and a tree served over loopback TCP.
//
// UseKdwDetection registers the families (in the plug-in's order) and the fake transports before
// the loader runs over an empty folder, so the registries hold exactly those; a process asks for
// the GenTL transport or not once (the detection treats "GigE-Vision" devices differently with
// it).
#include "ServedDatabase.h"

#include "tyx/cam/DeviceInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tyx::cam::test {

// An interface of base type "Serial" that the scenario registers too; it makes no device object.
inline constexpr const char kNoDeviceInterface[] = "KdwTestNoDevice";

// True when the process runs that scenario (a later call asking for the other one answers false).
bool UseKdwDetection(bool withGenTL);

// The nodes of a Kdw camera that its identity reader looks at; an empty optional leaves the node
// out.
struct SKdwTree {
    std::optional<std::string> name = "QS5410";
    std::optional<std::string> serial = "1001";
    std::optional<bool> ready = true;
    std::optional<bool> cameraLinkPresent = {};
    std::optional<std::string> cameraLinkType = {};
    std::optional<int> coaXPressLinks = {};
};

// Writes the tree as a new database file; 0, or the failing step's code.
int WriteKdwTree(const std::string& file, const SKdwTree& camera);

// The tree written into a scratch folder and served on 127.0.0.1 at a port of the system's
// choosing (ServedDatabase.h); check valid() on the answer.
std::unique_ptr<tyx::res::test::CServedDatabase> ServeKdwTree(const SKdwTree& camera);

// The text of a parameter (the selected entry's name for an enumeration), or "-" when the list
// has no such entry.
std::string EntryText(const CParameters& params, const char* name);

} // namespace tyx::cam::test
