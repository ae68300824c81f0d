#include "ui/gtk/GtkWindowTimers.h"

#include <glib.h>

namespace ui {

struct GtkWindowTimers::Tick {
  HostWindowEvents* events;
  unsigned id;
};

GtkWindowTimers::~GtkWindowTimers() {
  for (const auto& [id, source] : sources_) g_source_remove(source);
}

void GtkWindowTimers::Set(unsigned id, unsigned periodMs) {
  Kill(id);
  auto* tick = new Tick{&events_, id};
  sources_[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, periodMs, &GtkWindowTimers::OnTick, tick,
                                    [](gpointer data) { delete static_cast<Tick*>(data); });
}

void GtkWindowTimers::Kill(unsigned id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  g_source_remove(it->second);
  sources_.erase(it);
}

int GtkWindowTimers::OnTick(void* data) {
  // The handler may kill or restart this timer, or destroy the window with its timers: GLib keeps the
  // tick alive until this dispatch ends, and the source is gone before the next one.
  const auto* tick = static_cast<Tick*>(data);
  tick->events->OnTimer(tick->id);
  return G_SOURCE_CONTINUE;
}

}  // namespace ui
