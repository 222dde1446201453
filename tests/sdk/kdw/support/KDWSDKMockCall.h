#pragma once
// What CKDWSDKMock records of each operation called on it: the operation's slot and name and
// every argument as text. Numbers are written exactly (floating point in hexadecimal), pointers
// and references as addresses, a file as its object address with its holder count during the call,
// a delegate as its stub and target. The hook, when set, decides the answer (it may also block or
// throw); without one every operation answers 0.
#include "kdw/Entries.h"

#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kdw::test {

struct SMockCall {
    int slot = -1;
    std::string operation;
    std::vector<std::string> arguments;
};

std::string Describe(bool value);
std::string Describe(char value);
std::string Describe(signed char value);
std::string Describe(unsigned char value);
std::string Describe(short value);
std::string Describe(unsigned short value);
std::string Describe(int value);
std::string Describe(unsigned int value);
std::string Describe(long long value);
std::string Describe(unsigned long long value);
std::string Describe(float value);
std::string Describe(double value);
std::string Describe(const void* pointer);
std::string Describe(const tyx::TSharedPtr<tyx::IFile>& file);
std::string Describe(const tyx::delegate<int(unsigned int, unsigned int)>& progress);
template <class T> std::string Describe(const tyx::TArray<T>& array) {
    return Describe(static_cast<const void*>(&array));
}

class CMockRecorder {
public:
    using Hook = std::function<std::uint32_t(const SMockCall&)>;

    // Replaces the hook; calls already inside it keep the old one.
    void SetHook(Hook hook);
    // The calls so far, oldest first.
    std::vector<SMockCall> Calls() const;
    void Clear();

protected:
    template <class... A> std::uint32_t Record(int slot, const char* operation, const A&... arguments) {
        SMockCall call{slot, operation, {Describe(arguments)...}};
        return Answer(std::move(call));
    }

private:
    std::uint32_t Answer(SMockCall call);

    mutable std::mutex m_lock; // guards m_calls and m_hook; never held while the hook runs
    std::vector<SMockCall> m_calls;
    std::shared_ptr<Hook> m_hook;
};

} // namespace kdw::test
