#pragma once

#include <map>

#include "ui/Host.h"

namespace ui {

// The periodic timers of one window, kept as sources of the default main context by id. Every source is
// removed when its id is set again, killed, or when the object goes, so no callback outlives it.
class GtkWindowTimers {
 public:
  explicit GtkWindowTimers(HostWindowEvents& events) : events_(events) {}
  ~GtkWindowTimers();
  GtkWindowTimers(const GtkWindowTimers&) = delete;
  GtkWindowTimers& operator=(const GtkWindowTimers&) = delete;

  // Starts (or restarts from now) the period of id.
  void Set(unsigned id, unsigned periodMs);
  void Kill(unsigned id);

 private:
  struct Tick;
  static int OnTick(void* tick);

  HostWindowEvents& events_;
  std::map<unsigned, unsigned> sources_;  // timer id -> GLib source id
};

}  // namespace ui
