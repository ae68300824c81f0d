/*
 * Runs the program on GLib's default main context. Run and RunNested turn it one iteration at a
 * time until Quit sets the atomic flag, and Quit wakes the context so a blocked iteration returns
 * and the flag is seen. Post queues tasks under the mutex and keeps at most one idle source
 * pending, which runs them one per dispatch in the order they were posted.
 */
#include "ui/gtk/GtkHost.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "ui/gtk/DeferredTheme.h"
#include "ui/gtk/GtkDisplayMetrics.h"
#include "ui/gtk/GtkHostWindow.h"

namespace ui {

GtkHost::GtkHost() {
  InitGtkWithEmptyTheme();
}

GtkHost::~GtkHost() {
  std::lock_guard lock(mutex_);
  // A pending idle source holds this host as its data and must not fire once the host is gone.
  if (pendingSource_ != 0) g_source_remove(pendingSource_);
}

std::unique_ptr<HostWindow> GtkHost::CreateWindow(const HostWindowParams& params, HostWindowEvents& events) {
  return std::make_unique<GtkHostWindow>(params, events);
}

int GtkHost::Run() {
  while (!quit_) g_main_context_iteration(nullptr, TRUE);
  // Cleared so that a later Run loops again.
  quit_ = false;
  return quitCode_;
}

void GtkHost::Quit(int code) {
  quitCode_ = code;
  quit_ = true;
  g_main_context_wakeup(nullptr);
}

// A Quit seen here leaves the flag set, so the enclosing Run ends as well.
void GtkHost::RunNested(const std::function<bool()>& done) {
  while (!quit_ && !done()) g_main_context_iteration(nullptr, TRUE);
}

void GtkHost::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  // A nonzero id means a source is already scheduled and will reach the new task in turn.
  if (pendingSource_ == 0)
    pendingSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkHost::RunOnePosted, this, nullptr);
}

int GtkHost::RunOnePosted(void* data) {
  auto* host = static_cast<GtkHost*>(data);
  std::function<void()> task;
  {
    // One task per dispatch, and the next one scheduled before this one runs: a task that enters a
    // nested loop (a modal window) must not hold up the tasks posted after it.
    std::lock_guard lock(host->mutex_);
    task = std::move(host->tasks_.front());
    host->tasks_.pop_front();
    host->pendingSource_ =
        host->tasks_.empty() ? 0 : g_idle_add_full(G_PRIORITY_DEFAULT, &GtkHost::RunOnePosted, host, nullptr);
  }
  task();
  return G_SOURCE_REMOVE;
}

void GtkHost::ErrorBoxAndExit(const std::string& caption, const std::string& text, int exitCode) {
  LoadDesktopTheme();
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK,
                                             "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  // Blocks in the dialog's own loop until the user answers.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  std::exit(exitCode);
}

int GtkHost::PrimaryMonitorDpi() const {
  GdkMonitor* monitor = PrimaryMonitorOf(gdk_display_get_default());
  // Without any monitor the scale is taken as 1.
  return DesktopDpi(monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
}

Rect GtkHost::PrimaryWorkArea() const {
  return DeviceWorkArea(PrimaryMonitorOf(gdk_display_get_default()));
}

}  // namespace ui
