#pragma once

// The main window's timers: the initialisation animation, the payment polling and the pause after a
// confirmed payment.
enum : unsigned {
  TIMER_INIT_PROGRESS = 101,
  TIMER_PAYMENT_POLL = 102,
  TIMER_PAID_DELAY = 103,
};

constexpr unsigned kInitProgressPeriodMs = 50;
constexpr unsigned kPaymentPollPeriodMs = 3000;
constexpr unsigned kPaidDelayMs = 2000;
