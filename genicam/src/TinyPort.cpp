// Port: the node that stands for the device's register space. Its reads and writes go to the
// port the interpreter is connected to, as every register's do.
#include "TinyPortNode.h"

namespace tyx::cam::gic {

bool CTinyPort::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    // Chunk data is not served by this port: the elements that select it change nothing.
    case elChunkID:
    case elpChunkID:
    case elSwapEndianess:
    case elCacheChunkData:
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

bool CTinyPort::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    return m_port && m_port->Read(address, buffer, length);
}

bool CTinyPort::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    return m_port && m_port->Write(address, buffer, length);
}

} // namespace tyx::cam::gic
