// Streams the emulated Quelm camera with the Height and IRWindowing registers given and writes
// the first frames it delivers, one after another, into a file, for an independent reader.
//
//   corvath_emulator_dump <out-file> <height> <windowing code> <frames>
#include "CorvathEmulatorDevice.h"
#include "EmulatorRegisters.h"
#include "RegisterBytes.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct SFrames {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::vector<unsigned char>> frames;
    // Set before streaming starts, since Callback compares against it. With 0 no frame is kept and
    // the wait in main ends at once.
    std::size_t wanted = 0;

    static void Callback(void* context, void* data, std::uint32_t bytes) {
        auto* self = static_cast<SFrames*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        // Copies the bytes, so nothing depends on data after the return, and drops frames beyond
        // wanted, so the file holds exactly that many.
        if (self->frames.size() < self->wanted) {
            const auto* first = static_cast<const unsigned char*>(data);
            self->frames.emplace_back(first, first + bytes);
        }
        self->arrived.notify_all();
    }
};

bool WriteWord(tyx::cam::CCorvathEmulatorDevice& device, std::uint32_t address, std::uint32_t value) {
    unsigned char bytes[4];
    tyx::PutUInt32(bytes, value);
    return device.Write(address, bytes, 4);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return 2;
    tyx::cam::CCorvathEmulatorDevice device;
    // Both registers are written before the stream starts, so that the first frame already has the
    // requested layout. Text that is no number becomes 0 through atoi.
    if (!WriteWord(device, tyx::cam::kHeightAddress, static_cast<std::uint32_t>(std::atoi(argv[2]))) ||
        !WriteWord(device, tyx::cam::kIRWindowingAddress, static_cast<std::uint32_t>(std::atoi(argv[3]))))
        return 3;
    SFrames sink;
    sink.wanted = static_cast<std::size_t>(std::atoi(argv[4]));
    if (!device.StartContinuous(&SFrames::Callback, &sink))
        return 4;
    bool complete = false;
    {
        // The lock lives in its own block so that a callback waiting for the mutex can finish
        // while the device stops.
        std::unique_lock<std::mutex> lock(sink.mutex);
        complete = sink.arrived.wait_for(lock, std::chrono::seconds(20),
                                         [&] { return sink.frames.size() >= sink.wanted; });
    }
    // Stops on the time-out path too, because the callback holds a pointer to the local sink.
    // Afterwards the frames are read without the lock.
    device.StopContinuous();
    if (!complete)
        return 5;
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 6;
    // No header or separator goes between frames, so the reader must know the frame size.
    for (const std::vector<unsigned char>& frame : sink.frames)
        std::fwrite(frame.data(), 1, frame.size(), out);
    // fclose flushes what is still buffered, so a write that fails only then ends in exit code 7.
    return std::fclose(out) == 0 ? 0 : 7;
}
