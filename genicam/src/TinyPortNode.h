#pragma once
// The Port node kind: a node of kind "other" that is also an IPort over the interpreter's port.
#include "TinyFeature.h"

namespace tyx::cam::gic {

class CTinyPort : public CTinyFeature, public IPort {
public:
    CTinyPort() : CTinyFeature(ftOther) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void SetPort(IPort* port) { m_port = port; }
    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

private:
    // The interpreter's forwarding record, borrowed.
    IPort* m_port = nullptr;
};

} // namespace tyx::cam::gic
