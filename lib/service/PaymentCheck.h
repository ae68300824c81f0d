#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/ResultRecords.h"
#include "service/Worker.h"

namespace service {

// Order states the payment check reports; any other value means the order is not decided yet.
inline constexpr std::int32_t kOrderPaid = 2;
inline constexpr std::int32_t kOrderTimedOut = 3;
inline constexpr std::int32_t kOrderFailed = 4;

struct PaymentStatus {
  std::int32_t res = 0;
  DownloadOffer download;  // read only for a paid order
};

// The state of an order in a delivered answer; nothing when the answer fails the envelope or a member
// has a type that cannot be read.
std::optional<PaymentStatus> ReadPaymentAnswer(const std::string& answer);

// The body of a payment check: the identity without `gameid`, plus the order number `odr` byte for byte.
std::string PaymentCheckBody(const std::string& orderNumber);

// Asks "/v1/cp" about the order. Paid, timed-out and failed orders reach the main window as
// MSG_PAYMENT_PAID, MSG_PAYMENT_TIMEOUT and MSG_PAYMENT_FAILED, but only while `wanted` says so when the
// answer is in; everything else, failures included, sends nothing.
void CheckPayment(const std::string& orderNumber, const StillWanted& wanted);

// CheckPayment on a detached worker thread with its own copy of the order number; false when no thread
// could start.
[[nodiscard]] bool StartPaymentCheck(const std::string& orderNumber, StillWanted wanted);

}  // namespace service
