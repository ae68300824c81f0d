#pragma once

#include <json/value.h>

#include <string>

// The service's catalogue answer as the tests and the scale benchmark build it, so both feed the window
// the same shape.
namespace answers {

// An answer of the service: `data` under the code.
std::string Envelope(const Json::Value& data, const std::string& code = "200");

// A catalogue of `versions` versions (ids from 100) and `hotLinks` hot links, with the given vip and
// hot-list page, a service text and a coupon text.
Json::Value Catalogue(int versions, int hotLinks, int vip = 0, int hotpage = 0);

}  // namespace answers
