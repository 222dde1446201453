#pragma once
// Failure lines of the file, store and image code: one line on the process log.
namespace tyx::detail {

void LogIOFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tyx::detail
