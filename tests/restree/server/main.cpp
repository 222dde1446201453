// restree-testserver: serves a database tree over TCP on loopback and over a serial line.
//   restree-testserver --db FILE [--tcp [--port N] [--address A]] [--serial DEVICE]
// (--port N listens at that port rather than an ephemeral one, --address A at that IPv4 address
// rather than 127.0.0.1: both for a network namespace of its own)
// Prints "tcp PORT" once listening and "ready" when every link is up; runs until its standard
// input closes, so that it ends with the test that started it.
#include "TreeServer.h"

#include "linklayer/LinkLayer.h"
#include "linklayer/SerialControl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* db = nullptr;
    const char* serial = nullptr;
    const char* address = "127.0.0.1";
    bool tcp = false;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--db") && i + 1 < argc)
            db = argv[++i];
        else if (!std::strcmp(argv[i], "--serial") && i + 1 < argc)
            serial = argv[++i];
        else if (!std::strcmp(argv[i], "--address") && i + 1 < argc)
            address = argv[++i];
        else if (!std::strcmp(argv[i], "--tcp"))
            tcp = true;
        else if (!std::strcmp(argv[i], "--port") && i + 1 < argc &&
                 (port = std::strtol(argv[++i], nullptr, 10)) > 0 && port < 65536)
            continue;
        else {
            std::fprintf(stderr, "usage: %s --db FILE [--tcp [--port N] [--address A]] [--serial DEVICE]\n",
                         argv[0]);
            return 2;
        }
    }
    resSResTree* tree = nullptr;
    if (!db || resOpenDB(&tree, db) != reserrOk) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    int rc = 0;
    {
        tyx::res::test::CTreeServer server(tree);
        if (tcp) {
            const std::uint16_t listening = server.ListenTCP(static_cast<std::uint16_t>(port), address);
            if (!listening) {
                std::fprintf(stderr, "cannot listen\n");
                return 1;
            }
            std::printf("tcp %u\n", listening);
        }
        int control = -1;
        if (serial &&
            (commOpenSerialControl(serial, 115200, &control) != 0 || !server.ServeControl(control))) {
            std::fprintf(stderr, "cannot open %s\n", serial);
            rc = 1;
        } else {
            std::printf("ready\n");
            std::fflush(stdout);
            char buffer[64];
            while (::read(0, buffer, sizeof(buffer)) > 0) {
            }
        }
        server.Stop();
        if (control >= 0)
            commCloseControl(control);
    }
    resDestroy(tree);
    return rc;
}
