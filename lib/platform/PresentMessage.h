#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/ActivationToken.h"

namespace platform {

// The message a later wizard sends the first through the single-instance socket: its activation token
// and a line end. It comes from another process, so it is read piece by piece, as it arrives, into a
// bounded buffer.
class PresentMessage {
 public:
  // Where the next piece is read to, and how much room is left there.
  char* Room() { return buffer_.data() + length_; }
  std::size_t RoomLeft() const { return buffer_.size() - length_; }

  // Counts `read` more bytes written at Room() (0: the stream ended). True once the message is whole: a
  // line end came, the stream ended, or the buffer is full.
  bool Add(std::size_t read);

  // The first line of a whole message when it is a valid token; empty otherwise, and for a message
  // longer than any token.
  std::string Token() const;

 private:
  std::array<char, kMaxActivationTokenLength + 1> buffer_{};
  std::size_t length_ = 0;
};

}  // namespace platform
