// The bodies of the recorder camera and controller of the SSD tab of KdwUiSsdDoubles.h, compiled once for the
// test programs.
#include "KdwUiSsdDoubles.h"

namespace tyx::cam::test {

// These bodies call CKdwUiCamera's version, the direct base, and hand its result to Put with the
// scripted member.
#define TYX_KDW_UI_SSD_VALUE(name, type, member)                                                             \
    std::uint32_t CKdwUiSsdCamera::name(type* out) {                                                         \
        return Put(CKdwUiCamera::name(out), out, member);                                                    \
    }
TYX_KDW_UI_SSD_VALUES(TYX_KDW_UI_SSD_VALUE)
#undef TYX_KDW_UI_SSD_VALUE

CKdwUiSsdCamera::CKdwUiSsdCamera() = default;

CKdwUiSsdCamera::~CKdwUiSsdCamera() = default;

CKdwUiSsdController::CKdwUiSsdController() = default;

CKdwUiSsdController::~CKdwUiSsdController() = default;

// The new queue needs at least one state, because GetSsdState reads the front without testing for
// an empty one.
void CKdwUiSsdCamera::SetSsdStates(std::deque<unsigned char> next) {
    std::lock_guard lock(m_lock);
    states = std::move(next);
}

std::uint32_t CKdwUiSsdCamera::GetSsdState(unsigned char* out) {
    // The base call comes before the lock is taken, so a wait inside it would not block
    // SetSsdStates.
    const std::uint32_t result = CKdwUiCamera::GetSsdState(out);
    std::lock_guard lock(m_lock);
    // The state is copied before the pop destroys it. With states 1, 2, 3, successful polls read
    // 1, 2, 3, 3 and so on: the last entry is never removed. A failed poll consumes nothing, so
    // the next one sees the same state.
    const unsigned char state = states.front();
    if (result == 0 && states.size() > 1)
        states.pop_front();
    return Put(result, out, state);
}

std::uint32_t CKdwUiSsdCamera::GetSsdSaveName(char* buffer, int size) {
    return Text(CKdwUiCamera::GetSsdSaveName(buffer, size), saveName, buffer, size);
}

// The preset only reaches the base; every preset answers the same window, at offset 0,0.
std::uint32_t CKdwUiSsdCamera::GetWindow(unsigned char preset, unsigned short* x, unsigned short* y,
                                         unsigned short* w, unsigned short* h) {
    const std::uint32_t result = CKdwUiCamera::GetWindow(preset, x, y, w, h);
    if (result == 0) {
        *x = 0;
        *y = 0;
        *w = windowWidth;
        *h = windowHeight;
    }
    return result;
}

// Movies listed in failingMovies still count: with three movies and index 1 failing, the count is
// 3 and only record 1 cannot be read.
std::uint32_t CKdwUiSsdCamera::GetSsdMovieCount(unsigned int* out) {
    return Put(CKdwUiCamera::GetSsdMovieCount(out), out, static_cast<unsigned int>(movies.size()));
}

std::uint32_t CKdwUiSsdCamera::GetSsdMovieInfo(unsigned int index, kdwSSsdMovieInfo* info) {
    const std::uint32_t result = CKdwUiCamera::GetSsdMovieInfo(index, info);
    // Any base failure is reported as 1. The range test guards the access to movies below.
    if (result != 0 || failingMovies.count(index) || index >= movies.size())
        return 1;
    *info = movies[index];
    return 0;
}

// The ll suffix makes the whole product 64-bit; 1024 to the fourth power, 1099511627776, does not
// fit a 32-bit int.
std::uint32_t CKdwUiSsdCamera::GetSsdDriveSpaceTotal(long long* out) {
    return Put(CKdwUiCamera::GetSsdDriveSpaceTotal(out), out, 1024ll * 1024 * 1024 * 1024);
}

std::uint32_t CKdwUiSsdCamera::GetSsdDriveSpaceUsed(long long* out) {
    return Put(CKdwUiCamera::GetSsdDriveSpaceUsed(out), out, 1536ll);
}

// Fixed values: neither SetWindow nor the camera's windowWidth and windowHeight alter them.
bool CKdwUiSsdController::GetWindow(std::uint16_t& x, std::uint16_t& y, std::uint16_t& width,
                                    std::uint16_t& height) {
    x = 0;
    y = 0;
    width = 640;
    height = 512;
    return true;
}

bool CKdwUiSsdController::SetWindow(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                                    std::uint16_t height) {
    // The request is recorded before the answer, so refused windows appear in the list as well.
    windows.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                      std::to_string(height));
    return windowWritable;
}

bool CKdwUiSsdController::GetAverageFrameRate(double& rate) {
    rate = averageRate;
    return true;
}

bool CKdwUiSsdController::canDownloadSsdMovie() {
    return downloads;
}

} // namespace tyx::cam::test
