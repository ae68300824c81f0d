#pragma once

#include "Scenario.h"

#include <map>
#include <mutex>
#include <string>

namespace demo {

// How far each payment order of a scenario has got. Payment checks arrive on several server threads at
// once, so the counts sit behind a lock.
//
//   check number n (counting from 1 since the order was handed out)   answer
//   n <= pendingPolls                                                 Pending
//   n >  pendingPolls                                                 the order's outcome, from then on
class OrderBook {
 public:
  enum class State { Unknown, Pending, Paid, TimedOut, Failed };
  struct Check {
    State state = State::Unknown;
    const Version* version = nullptr;
  };

  // `scenario` must outlive the book.
  explicit OrderBook(const Scenario& scenario);

  // A version request handed the order out: its checks count from zero again, as for a new order.
  void Open(const std::string& odr);
  // Counts one payment check of `odr` and tells what it is to be answered.
  Check Poll(const std::string& odr);

 private:
  struct Entry {
    const Version* version = nullptr;
    const Order* order = nullptr;
    int polls = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Entry> orders_;
};

}  // namespace demo
