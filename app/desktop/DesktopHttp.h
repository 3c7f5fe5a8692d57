#pragma once

#include <optional>
#include <string>

namespace desktop {

// One plain HTTP GET for the desktop stand-ins (the server probe, the remote content): the body of
// a 2xx answer, nothing on any failure. Blocking; any thread.
std::optional<std::string> httpGet(const std::string& url, long timeoutSeconds);
// Whether anything answered at the address, whatever its status.
bool httpAnswers(const std::string& url, long timeoutSeconds);
// The same, telling an answer slower than the time-out from an address that refused or failed.
enum class ProbeAnswer { Answered, Slow, Unreachable };
ProbeAnswer httpProbe(const std::string& url, long timeoutSeconds);

}  // namespace desktop
