/*
 * Tracks how many payment checks each order number has had. The constructor indexes the order and
 * coupon order of each paid version. Open resets an order's count, and Poll counts one check and
 * answers from that count. All of this runs under one lock.
 */
#include "OrderBook.h"

namespace demo {

OrderBook::OrderBook(const Scenario& scenario) {
  for (const Version& version : scenario.versions) {
    if (version.paid) orders_[version.order.odr] = Entry{&version, &version.order, 0};
    if (version.hasCouponOrder) orders_[version.couponOrder.odr] = Entry{&version, &version.couponOrder, 0};
  }
}

void OrderBook::Open(const std::string& odr) {
  std::lock_guard lock(mutex_);
  const auto found = orders_.find(odr);
  if (found != orders_.end()) found->second.polls = 0;
}

OrderBook::Check OrderBook::Poll(const std::string& odr) {
  std::lock_guard lock(mutex_);
  const auto found = orders_.find(odr);
  if (found == orders_.end()) return {};
  Entry& entry = found->second;
  // The count stops one past pendingPolls, so repeated checks cannot overflow it; e.g. with
  // pendingPolls 2, checks 1 and 2 give Pending and check 3 onward gives the outcome.
  if (entry.polls <= entry.order->pendingPolls) ++entry.polls;
  if (entry.polls <= entry.order->pendingPolls) return {State::Pending, entry.version};
  switch (entry.order->outcome) {
    case OrderOutcome::Paid:
      return {State::Paid, entry.version};
    case OrderOutcome::TimedOut:
      return {State::TimedOut, entry.version};
    case OrderOutcome::Failed:
      return {State::Failed, entry.version};
  }
  return {};
}

}  // namespace demo
