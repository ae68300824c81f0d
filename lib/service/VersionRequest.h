#pragma once

#include <cstdint>
#include <string>

#include <json/value.h>

#include "service/ResultRecords.h"

namespace service {

// What a version request comes to: an order to pay, the download data of a version that needs no payment,
// or a failure (transfer, envelope, a member of the wrong type, a `vip` other than 0 and 1, an order
// without number or QR text).
struct VersionAnswer {
  enum Kind { kFailed, kPayment, kFree } kind = kFailed;
  PaymentOffer payment;
  DownloadOffer download;
};

VersionAnswer ReadVersionAnswer(const std::string& answer);

// The body of a version request: the identity without `gameid`, plus `versionid` and the coupon flag `cp`.
std::string VersionRequestBody(std::int32_t versionId, std::int32_t coupon);

// Asks "/v1/cv" what the version costs and hands the main window exactly one of MSG_VERSION_PAYMENT,
// MSG_VERSION_FREE and MSG_VERSION_FAILED.
void RequestVersion(std::int32_t versionId, std::int32_t coupon);

// RequestVersion on a detached worker thread with its own copies of the arguments; false when no thread
// could start, and then nothing is sent.
[[nodiscard]] bool StartVersionRequest(std::int32_t versionId, std::int32_t coupon);

// Reads the download data of a version or payment answer into `offer`; false when a member has a type
// that cannot be read.
bool ReadDownloadOffer(const Json::Value& data, DownloadOffer& offer);

}  // namespace service
