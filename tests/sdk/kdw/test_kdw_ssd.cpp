// The recorder's C functions: each carries the argument types its callers are built against (a
// changed width or signedness would still compile at most call sites and pass values of another
// range), boundary values reach the back-end unchanged and come back unchanged, and the movie
// record the back-end fills is the caller's whole record.
#include "KDWSDKMock.h"

#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using i64 = long long;

static_assert(sizeof(i64) == 8 && std::is_signed_v<i64>);
static_assert(sizeof(int) == 4 && sizeof(unsigned int) == 4 && sizeof(float) == 4);

#define KDW_TAKES(function, ...)                                                                             \
    static_assert(std::is_same_v<decltype(function), u32(void*, __VA_ARGS__)>, #function)
#define KDW_COMMAND(function) static_assert(std::is_same_v<decltype(function), u32(void*)>, #function)

// Presence, drive and state.
KDW_TAKES(kdwGetSsdPresent, bool*);
KDW_TAKES(kdwGetSsdState, u8*);
KDW_TAKES(kdwGetSsdDrivePresent, bool*);
KDW_TAKES(kdwGetSsdDriveRecognized, bool*);
KDW_TAKES(kdwGetSsdDriveSpaceTotal, i64*);
KDW_TAKES(kdwGetSsdDriveSpaceUsed, i64*);
KDW_TAKES(kdwGetSsdDriveSpaceFree, i64*);
KDW_COMMAND(kdwSsdFormatDrive);
KDW_TAKES(kdwGetSsdMovieLoaded, bool*);
// Recording settings.
KDW_TAKES(kdwGetSsdRecordModeAvailable, bool*);
KDW_TAKES(kdwGetSsdRecordMode, u8*);
KDW_TAKES(kdwSetSsdRecordMode, u8);
KDW_TAKES(kdwGetSsdRecordType, u8*);
KDW_TAKES(kdwSetSsdRecordType, u8);
KDW_TAKES(kdwGetSsdNumFrames, u32*);
KDW_TAKES(kdwSetSsdNumFrames, u32);
KDW_TAKES(kdwGetSsdMaxNumFrames, u32*);
KDW_TAKES(kdwGetSsdNumFramesAcquired, u32*);
KDW_TAKES(kdwGetSsdMaxNumFramesDisk, u32*);
KDW_TAKES(kdwGetSsdPretriggerFrames, u32*);
KDW_TAKES(kdwSetSsdPretriggerFrames, u32);
KDW_TAKES(kdwGetSsdRecordDuration, u32*);
KDW_TAKES(kdwSetSsdRecordDuration, u32);
KDW_TAKES(kdwGetSsdRecordGated, bool*);
KDW_TAKES(kdwSetSsdRecordGated, bool);
KDW_TAKES(kdwGetSsdSaveName, char*, int);
KDW_TAKES(kdwSetSsdSaveName, const char*);
KDW_TAKES(kdwGetSsdAutoSave, bool*);
KDW_TAKES(kdwSetSsdAutoSave, bool);
KDW_TAKES(kdwGetSsdAutoPlay, bool*);
KDW_TAKES(kdwSetSsdAutoPlay, bool);
KDW_TAKES(kdwGetSsdAutoRearm, bool*);
KDW_TAKES(kdwSetSsdAutoRearm, bool);
KDW_TAKES(kdwGetSsdAutoDownload, bool*);
KDW_TAKES(kdwSetSsdAutoDownload, bool);
// Recording commands.
KDW_COMMAND(kdwSsdArm);
KDW_COMMAND(kdwSsdDisarm);
KDW_COMMAND(kdwSsdTrigger);
KDW_COMMAND(kdwSsdRecordPause);
KDW_COMMAND(kdwSsdRecordResume);
KDW_COMMAND(kdwSsdRecordStop);
KDW_COMMAND(kdwSsdSaveBuffer);
// Playback.
KDW_COMMAND(kdwSsdPlayBuffer);
KDW_COMMAND(kdwSsdPauseBuffer);
KDW_COMMAND(kdwSsdResumeBuffer);
KDW_COMMAND(kdwSsdStopBuffer);
KDW_COMMAND(kdwSsdSkipForward);
KDW_COMMAND(kdwSsdSkipBackward);
KDW_TAKES(kdwSsdSkipToFrame, u32);
KDW_TAKES(kdwGetSsdPlaybackFrame, u32*);
KDW_TAKES(kdwGetSsdStartFrame, u32*);
KDW_TAKES(kdwSetSsdStartFrame, u32);
KDW_TAKES(kdwGetSsdEndFrame, u32*);
KDW_TAKES(kdwSetSsdEndFrame, u32);
KDW_TAKES(kdwGetSsdLoopPlayback, bool*);
KDW_TAKES(kdwSetSsdLoopPlayback, bool);
KDW_TAKES(kdwGetSsdPlaybackRate, float*);
KDW_TAKES(kdwSetSsdPlaybackRate, float);
KDW_TAKES(kdwGetSsdPlaybackWidth, u32*);
KDW_TAKES(kdwSetSsdPlaybackWidth, u32);
// Movies on the drive.
KDW_TAKES(kdwGetSsdMovieCount, u32*);
KDW_TAKES(kdwGetSsdMovieInfo, u32, kdwSSsdMovieInfo*);
KDW_TAKES(kdwSsdLoadMovie, int);
KDW_COMMAND(kdwSsdUnload);
KDW_TAKES(kdwSsdSaveInfoFile, const char*);
// Auto download.
KDW_COMMAND(kdwSsdAutoDownloadStart);
KDW_COMMAND(kdwSsdAutoDownloadDone);

#undef KDW_TAKES
#undef KDW_COMMAND

constexpr i64 kFiveGiBAndOne = 5LL * 1024 * 1024 * 1024 + 1;

// A recorder whose reads answer fixed values beyond 32 bits and fractions, and whose movie query
// fills the whole record with a pattern.
class CRecorder : public CKDWSDKMock {
public:
    kdwSSsdMovieInfo movie;

    CRecorder() {
        auto* bytes = reinterpret_cast<unsigned char*>(&movie);
        for (std::size_t i = 0; i < sizeof movie; ++i)
            bytes[i] = static_cast<unsigned char>(0x40 + i);
        movie.name[64] = '\0';
    }
    std::uint32_t GetSsdDriveSpaceTotal(long long* bytes) override {
        return Give(CKDWSDKMock::GetSsdDriveSpaceTotal(bytes), bytes, kFiveGiBAndOne);
    }
    std::uint32_t GetSsdDriveSpaceUsed(long long* bytes) override {
        return Give(CKDWSDKMock::GetSsdDriveSpaceUsed(bytes), bytes, kFiveGiBAndOne - 2);
    }
    std::uint32_t GetSsdDriveSpaceFree(long long* bytes) override {
        return Give(CKDWSDKMock::GetSsdDriveSpaceFree(bytes), bytes, 1LL);
    }
    std::uint32_t GetSsdPlaybackRate(float* hertz) override {
        return Give(CKDWSDKMock::GetSsdPlaybackRate(hertz), hertz, 0.5f);
    }
    std::uint32_t GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) override {
        return Give(CKDWSDKMock::GetSsdMovieInfo(index, info), info, movie);
    }

private:
    template <class T> static std::uint32_t Give(std::uint32_t result, T* out, const T& value) {
        if (result == 0)
            std::memcpy(out, &value, sizeof value);
        return result;
    }
};

class KdwSsd : public ::testing::Test {
protected:
    void SetUp() override {
        m_recorder = new CRecorder;
        m_handle = sdks().Add(m_recorder);
    }
    void TearDown() override { kdwDestroy(m_handle); }

    // The arguments of the one call made since the last look, after the operation's name.
    std::vector<std::string> OnlyCall(const char* operation) {
        const auto calls = m_recorder->Calls();
        m_recorder->Clear();
        EXPECT_EQ(calls.size(), 1u);
        if (calls.size() != 1)
            return {};
        EXPECT_EQ(calls[0].operation, operation);
        return calls[0].arguments;
    }

    CRecorder* m_recorder = nullptr;
    void* m_handle = nullptr;
};

using Arguments = std::vector<std::string>;

TEST_F(KdwSsd, BoundaryValuesReachTheBackEndUnchanged) {
    kdwSSsdMovieInfo info;
    struct SCase {
        const char* operation;
        std::uint32_t result;
        Arguments arguments;
    };
    const SCase cases[] = {
        {"SsdLoadMovie", kdwSsdLoadMovie(m_handle, -1), {"-1"}},
        {"SsdLoadMovie", kdwSsdLoadMovie(m_handle, 2147483647), {"2147483647"}},
        {"GetSsdMovieInfo",
         kdwGetSsdMovieInfo(m_handle, 4294967295u, &info),
         {"4294967295", kdw::test::Describe(static_cast<const void*>(&info))}},
        {"SetSsdPlaybackRate", kdwSetSsdPlaybackRate(m_handle, 0.5f), {"0x1p-1f"}},
        {"SetSsdPlaybackRate", kdwSetSsdPlaybackRate(m_handle, 0.0001f), {kdw::test::Describe(0.0001f)}},
        {"SetSsdRecordDuration", kdwSetSsdRecordDuration(m_handle, 90000), {"90000"}},
        {"SetSsdNumFrames", kdwSetSsdNumFrames(m_handle, 4294967295u), {"4294967295"}},
        {"SsdSkipToFrame", kdwSsdSkipToFrame(m_handle, 4294967295u), {"4294967295"}},
        {"SetSsdEndFrame", kdwSetSsdEndFrame(m_handle, 4294967294u), {"4294967294"}},
        {"SetSsdRecordMode", kdwSetSsdRecordMode(m_handle, 255), {"255"}},
        {"SetSsdRecordGated", kdwSetSsdRecordGated(m_handle, true), {"true"}},
    };
    // The calls above ran in order; their records are compared case by case.
    const auto calls = m_recorder->Calls();
    ASSERT_EQ(calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].result, 0u) << cases[i].operation;
        EXPECT_EQ(calls[i].operation, cases[i].operation);
        EXPECT_EQ(calls[i].arguments, cases[i].arguments) << cases[i].operation;
    }
}

TEST_F(KdwSsd, DriveSpaceAbove4GiBAndFractionalRatesComeBackWhole) {
    long long total = 0, used = 0, free = -1;
    EXPECT_EQ(kdwGetSsdDriveSpaceTotal(m_handle, &total), 0u);
    EXPECT_EQ(kdwGetSsdDriveSpaceUsed(m_handle, &used), 0u);
    EXPECT_EQ(kdwGetSsdDriveSpaceFree(m_handle, &free), 0u);
    EXPECT_EQ(total, kFiveGiBAndOne);
    EXPECT_EQ(used, kFiveGiBAndOne - 2);
    EXPECT_EQ(free, 1);
    float rate = 0;
    EXPECT_EQ(kdwGetSsdPlaybackRate(m_handle, &rate), 0u);
    EXPECT_EQ(rate, 0.5f);
}

TEST_F(KdwSsd, MovieInfoFillsTheCallersWholeRecord) {
    // A record of exactly its size on the heap: a back-end or a declaration of another size would
    // write past it under the address sanitizer.
    auto info = std::make_unique<kdwSSsdMovieInfo>();
    EXPECT_EQ(kdwGetSsdMovieInfo(m_handle, 3, info.get()), 0u);
    EXPECT_EQ(OnlyCall("GetSsdMovieInfo"),
              (Arguments{"3", kdw::test::Describe(static_cast<const void*>(info.get()))}));
    EXPECT_EQ(std::memcmp(info.get(), &m_recorder->movie, sizeof(kdwSSsdMovieInfo)), 0);
    EXPECT_EQ(std::strlen(info->name), 64u);
    // Bytes 96 and 97, the last before the padding (a packed field is read by value).
    const std::uint16_t lastMicrosecond = info->endTime.microsecond;
    EXPECT_EQ(lastMicrosecond, 0xA1A0);
}

} // namespace
