/*
 * Keeps the one process-wide host in a function-local static that owns it until replaced.
 */
#include "ui/Host.h"

namespace ui {
namespace {

std::unique_ptr<Host>& HostSlot() {
  static std::unique_ptr<Host> host;
  return host;
}

}  // namespace

void SetHost(std::unique_ptr<Host> host) {
  HostSlot() = std::move(host);
}

Host* CurrentHost() {
  return HostSlot().get();
}

}  // namespace ui
