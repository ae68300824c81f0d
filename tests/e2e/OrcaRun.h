#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

// The real screen reader, Debian's Orca, with its default settings in a home and runtime folder of its
// own, on the session's accessibility bus and $DISPLAY. What it says is read from its speech log (see
// orca-customizations.py), one utterance a line, as it says it; without a sound device the speech
// server's output goes nowhere, but the log holds every utterance Orca sends to it.
class OrcaRun {
 public:
  // Starts Orca with its folders under dir and waits until it has said that it is on.
  explicit OrcaRun(const std::filesystem::path& dir);
  ~OrcaRun();

  bool Ready() const { return ready_; }
  // Orca's own output, for a failure's message.
  std::string Output() const;

  // Everything Orca has said so far, in order.
  std::vector<std::string> Spoken() const;
  std::size_t Count() const { return Spoken().size(); }
  // Waits until an utterance from index `from` on satisfies `heard`; its index, or nothing after `bound`.
  std::optional<std::size_t> WaitFor(std::size_t from, const std::function<bool(const std::string&)>& heard,
                                     std::chrono::seconds bound) const;
  // The same for an utterance equal to `text`.
  std::optional<std::size_t> WaitToSay(std::size_t from, const std::string& text,
                                       std::chrono::seconds bound) const;
  // Waits until Orca has said `texts` in this order from index `from` on, other utterances between
  // them or not; false after `bound`.
  bool WaitToSayInOrder(std::size_t from, const std::vector<std::string>& texts,
                        std::chrono::seconds bound) const;
  // The utterances from index `from` on, one a line, for a failure's message.
  std::string Transcript(std::size_t from = 0) const;

 private:
  std::filesystem::path speechLog_;
  std::filesystem::path output_;
  std::unique_ptr<demodriver::ChildProcess> orca_;
  bool ready_ = false;
};

}  // namespace e2e
