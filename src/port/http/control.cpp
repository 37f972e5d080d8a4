/*
 * Holds the HTTP layer's process-wide settings: an extra CA file path, the timeouts, the keys
 * already logged, a switch that limits requests to loopback hosts, and a count of name lookups.
 * The path, timeouts and logged keys share one mutex; the switch and the count are atomics read
 * without it. Functions in port::http read these settings, and functions in port::control set
 * them. ResetHttp returns every setting to its default and closes every open internet handle.
 */
#include "port/http/httpsettings.h"

#include <strings.h>

#include <atomic>
#include <mutex>
#include <set>

#include "port/http/internetobjects.h"
#include "port/portlog.h"

namespace port::http {
namespace {

struct HttpSettings {
    std::mutex mutex;
    std::string extraCaFile;
    control::HttpTimeouts timeouts;
    std::set<std::string> logged;
    std::atomic<bool> loopbackOnly{false};
    std::atomic<int> nameLookups{0};
};

// Never destroyed: worker threads may still read it while the process exits.
HttpSettings& TheSettings() {
    static HttpSettings* settings = new HttpSettings;
    return *settings;
}

}  // namespace

bool LoopbackOnly() {
    return TheSettings().loopbackOnly.load();
}

std::string ExtraCaFile() {
    HttpSettings& settings = TheSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.extraCaFile;
}

control::HttpTimeouts Timeouts() {
    HttpSettings& settings = TheSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.timeouts;
}

void CountNameLookup() {
    TheSettings().nameLookups.fetch_add(1);
}

bool IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "::1" || host == "[::1]" ||
           (host.size() == 9 && strncasecmp(host.data(), "localhost", 9) == 0);
}

void LogOnce(const char* key, const char* line) {
    HttpSettings& settings = TheSettings();
    {
        std::lock_guard<std::mutex> lock(settings.mutex);
        // insert fails for a key already in the set, so each key is logged at most once until
        // ResetHttp clears the set. Log runs after the lock is released.
        if (!settings.logged.insert(key).second) return;
    }
    Log("%s", line);
}

}  // namespace port::http

namespace port::control {

void SetHttpLoopbackOnly(bool on) {
    http::TheSettings().loopbackOnly.store(on);
}

bool HttpLoopbackOnly() {
    return http::LoopbackOnly();
}

void SetHttpExtraCaFile(const std::string& path) {
    http::HttpSettings& settings = http::TheSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.extraCaFile = path;
}

void SetHttpTimeouts(const HttpTimeouts& timeouts) {
    http::HttpSettings& settings = http::TheSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.timeouts = timeouts;
}

int HttpNameLookups() {
    return http::TheSettings().nameLookups.load();
}

void ResetHttp() {
    http::HttpSettings& settings = http::TheSettings();
    {
        // The fields behind the mutex are cleared together. The atomics are reset after the lock
        // is released, and the handles are closed last.
        std::lock_guard<std::mutex> lock(settings.mutex);
        settings.extraCaFile.clear();
        settings.timeouts = HttpTimeouts{};
        settings.logged.clear();
    }
    settings.loopbackOnly.store(false);
    settings.nameLookups.store(0);
    http::CloseAllInternetHandles();
}

}  // namespace port::control
