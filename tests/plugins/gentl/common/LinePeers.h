#pragma once
// The scripted peers on the far end (a()) of a socat pty pair: serial_peer.py (echo, silence, or
// the resource-tree test server on the line) and the GenCP device of the serial-port tests. Each
// start waits, bounded, until the peer reports itself ready.
#include "../../../platform/linklayer/SocatPair.h"

#include <string>
#include <vector>

namespace gentltest {

// A resource database at path holding the entry ".system.count" = 300, for the resource-tree
// peer to serve; answers path.
std::string WriteCountTree(const std::string& path);

bool StartSerialPeer(tyxtest::CSocatPair& pair, const std::vector<std::string>& mode);
bool StartGenCPPeer(tyxtest::CSocatPair& pair, const std::vector<std::string>& options);

} // namespace gentltest
