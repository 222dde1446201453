#pragma once
// Two register ports for devices that answer a small request/reply protocol on a line of the
// communication layer. Each is a base class: the IPort operations (64-bit addresses) stay for a
// derived class, which maps them onto the ports' own 32-bit transactions. Only the low 16 bits
// of a size are sent; numbers are little-endian.
//
// CPortNtxSer:  read  "R" address n            -> the same 7 bytes and n data bytes
//               write "W" address n data       -> "W" address written
// CPortNtxSsp:  read  n address CRC16          -> n address data CRC16
//               write n|0x8000 address data CRC16 -> 0 address CRC16
// (CRC-16 of tyx::CalcBlockCRC16 over everything before it.) A time-out, a wrong echo or a
// wrong CRC gives false; nothing is logged or retried.
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/Export.h"

namespace tyx::cam::gic {

class GENICAMADAPTER_EXPORT CPortNtxSer : private IPort {
public:
    explicit CPortNtxSer(int port = -1) : m_port(port) {}
    ~CPortNtxSer() override;

    void Open(int port) { m_port = port; }
    int port() const { return m_port; }
    bool Read(unsigned int address, void* data, unsigned int size);
    bool Write(unsigned int address, const void* data, unsigned int size);

protected:
    IPort* registerPort() { return this; }

private:
    int m_port;
};

class GENICAMADAPTER_EXPORT CPortNtxSsp : private IPort {
public:
    explicit CPortNtxSsp(int port = -1) : m_port(port) {}
    ~CPortNtxSsp() override;

    void Open(int port) { m_port = port; }
    int port() const { return m_port; }
    bool Read(unsigned int address, void* data, unsigned int size);
    bool Write(unsigned int address, const void* data, unsigned int size);

protected:
    IPort* registerPort() { return this; }

private:
    int m_port;
};

} // namespace tyx::cam::gic
