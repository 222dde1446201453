#pragma once
// The modem-control calls of the serial remote trigger, behind one small interface so that tests
// can play a line without hardware. SystemSerialModemLines() makes the operating system's calls.
#include "tyxir/Export.h"

#include <QByteArray>

class TYXIR_EXPORT ISerialModemLines {
public:
    virtual ~ISerialModemLines();

    // A descriptor of the port at path (local 8-bit encoding), or -1 when it cannot be opened.
    virtual int Open(const QByteArray& path) = 0;
    virtual void Close(int descriptor) = 0;
    // Raises the modem lines of bits (TIOCM_* bits); 0, or the errno value of the failure.
    virtual int RaiseLines(int descriptor, int bits) = 0;
    // Reads the modem lines into bits; 0, or the errno value of the failure.
    virtual int ReadLines(int descriptor, int& bits) = 0;
};

// Opens with O_RDWR, O_NOCTTY and O_NONBLOCK: read and write, without becoming the controlling
// terminal and without waiting for carrier (a blocking open would hold the GUI thread until the
// line's carrier rises; no data is read or written, so the mode matters for the open alone).
// Raises and reads the lines with the TIOCMBIS and TIOCMGET ioctls.
TYXIR_EXPORT ISerialModemLines& SystemSerialModemLines();
