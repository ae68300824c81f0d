#pragma once

#include <curl/curl.h>

#include <string>

namespace service {

// Verifies the server against `caBundleFile` alone, or, when it is empty, against the system's store as
// TrustStore finds it. False when the library refuses an option or no store is found: the caller then
// makes no request, so an unverified transfer never happens.
bool SetVerification(CURL* handle, const std::string& caBundleFile);

}  // namespace service
