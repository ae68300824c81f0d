#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace service {

// Limits that keep a silent or hostile server from holding a thread or the process forever.
inline constexpr std::chrono::seconds kConnectTimeLimit{15};
inline constexpr std::chrono::seconds kStallTimeLimit{30};
inline constexpr std::chrono::seconds kNoReplyTimeLimit{10};
inline constexpr std::size_t kMaxAnswerBytes = 16 * 1024 * 1024;

// POSTs `body` as JSON to `url` (HTTPS only, redirects followed) and waits for the answer. Returns true
// when the transfer completed and the answer was not empty; `answer` then holds the answer up to its first
// zero byte. On false `answer` is left as it was. The HTTP status is not looked at. The transfer gives up
// when less than one byte per second arrives for `stallTimeLimit` (by default the endpoint's limit).
// Safe to call from several threads.
bool PostJson(const std::string& url, const std::string& body, std::string& answer,
              std::optional<std::chrono::seconds> stallTimeLimit = std::nullopt);

// POSTs `body` as JSON to `url` and discards whatever comes back; the whole exchange is bounded by
// `timeLimit`. The outcome is not reported.
void PostJsonNoReply(const std::string& url, const std::string& body,
                     std::chrono::seconds timeLimit = kNoReplyTimeLimit);

}  // namespace service
