/*
 * Runs blocking GET requests through one helper, perform, which makes and frees a curl handle for
 * each call. The public functions differ in whether an error status counts as failure, whether the
 * body is kept, and how the curl code is turned into an answer.
 */
#include "app/desktop/DesktopHttp.h"

#include <curl/curl.h>

#include <mutex>

namespace desktop {
namespace {

// curl may deliver a body in several pieces, so each is appended. Returning less than the full
// count would abort the transfer.
std::size_t appendTo(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

CURLcode perform(const std::string& url, long timeoutSeconds, bool failOnError, std::string* body) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        return CURLE_FAILED_INIT;
    }
    // Takes the bytes when the caller wants no body, because appendTo needs a real string to write
    // to.
    std::string ignored;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Covers the whole request, connecting included.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, failOnError ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body != nullptr ? body : &ignored);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code;
}

}  // namespace

std::optional<std::string> httpGet(const std::string& url, long timeoutSeconds) {
    std::string body;
    if (perform(url, timeoutSeconds, true, &body) != CURLE_OK) {
        return std::nullopt;
    }
    return body;
}

bool httpAnswers(const std::string& url, long timeoutSeconds) {
    return perform(url, timeoutSeconds, false, nullptr) == CURLE_OK;
}

ProbeAnswer httpProbe(const std::string& url, long timeoutSeconds) {
    const CURLcode code = perform(url, timeoutSeconds, false, nullptr);
    // A 404 within the time is Answered, since error statuses do not fail here; a refused
    // connection is Unreachable.
    return code == CURLE_OK                   ? ProbeAnswer::Answered
           : code == CURLE_OPERATION_TIMEDOUT ? ProbeAnswer::Slow
                                              : ProbeAnswer::Unreachable;
}

}  // namespace desktop
