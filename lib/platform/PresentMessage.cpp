/*
 * Counts the bytes of a request as they arrive, decides when the message is whole, and picks out
 * the token it carries.
 */
#include "platform/PresentMessage.h"

#include <string_view>

namespace platform {

bool PresentMessage::Add(std::size_t read) {
  length_ += read;
  const std::string_view message(buffer_.data(), length_);
  return read == 0 || message.find('\n') != std::string_view::npos || length_ == buffer_.size();
}

std::string PresentMessage::Token() const {
  std::string_view message(buffer_.data(), length_);
  const std::size_t end = message.find('\n');
  // A full buffer with no line end is longer than any token, so it yields nothing.
  if (end == std::string_view::npos && length_ == buffer_.size()) return {};
  message = message.substr(0, end);
  return IsValidActivationToken(message) ? std::string(message) : std::string();
}

}  // namespace platform
