#include "ui/gtk/GtkHostWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "ui/gtk/DeferredTheme.h"
#include "ui/gtk/GtkAccessible.h"
#include "ui/gtk/GtkDisplayMetrics.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace ui {
namespace {

int FloorDiv(int value, int divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
int CeilDiv(int value, int divisor) {
  return -FloorDiv(-value, divisor);
}

bool IsX11(GtkWidget* widget) {
#ifdef GDK_WINDOWING_X11
  return GDK_IS_X11_DISPLAY(gtk_widget_get_display(widget));
#else
  (void)widget;
  return false;
#endif
}

// The desktop lets a window take the focus for the token of the start that asked. Wayland's
// xdg-activation takes it from the display at the next focus request; X11's startup notification from
// the window, whose user time becomes the "_TIME" part of the token.
void UseActivationToken(GtkWidget* widget, const std::string& token) {
#ifdef GDK_WINDOWING_WAYLAND
  GdkDisplay* display = gtk_widget_get_display(widget);
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    gdk_wayland_display_set_startup_notification_id(display, token.c_str());
    return;
  }
#endif
  gtk_window_set_startup_id(GTK_WINDOW(widget), token.c_str());
}

}  // namespace

// The GTK signal handlers. Each one calls into the toolkit last: a handler there may destroy this
// window, and nothing of it is touched afterwards.
//
// While a modal window is shown, GTK hands it the input meant for the other windows of the process, with
// their coordinates; the toolkit's windows take only their own (the owner takes none meanwhile).
struct GtkHostWindow::Signals {
  static bool Foreign(GtkWidget* widget, GdkWindow* eventWindow) {
    return eventWindow != gtk_widget_get_window(widget);
  }

  static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    const double scale = w->Scale();
    cairo_save(cr);
    // Transparent where the toolkit paints nothing, so a composited desktop shows the soft shadow.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, 1 / scale, 1 / scale);
    w->events_.OnPaint(cr);
    cairo_restore(cr);
    return TRUE;
  }

  static gboolean Motion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    if (Foreign(widget, event->window) || !w->sensitive_) return TRUE;
    w->events_.OnMouseMove(w->ToDevice(event->x), w->ToDevice(event->y));
    return TRUE;
  }

  static gboolean Press(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    // Double and triple clicks come as extra events after the plain presses; the toolkit sees presses.
    if (Foreign(widget, event->window) || !w->sensitive_ || event->button != GDK_BUTTON_PRIMARY ||
        event->type != GDK_BUTTON_PRESS)
      return TRUE;
    w->lastPressTime_ = event->time;
    w->events_.OnMouseDown(w->ToDevice(event->x), w->ToDevice(event->y));
    return TRUE;
  }

  static gboolean Release(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    if (Foreign(widget, event->window) || !w->sensitive_ || event->button != GDK_BUTTON_PRIMARY) return TRUE;
    w->events_.OnMouseUp(w->ToDevice(event->x), w->ToDevice(event->y));
    return TRUE;
  }

  static gboolean Leave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    static_cast<GtkHostWindow*>(self)->events_.OnMouseLeave();
    return FALSE;
  }

  static gboolean Scroll(GtkWidget* widget, GdkEventScroll* event, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    if (Foreign(widget, event->window) || !w->sensitive_) return TRUE;
    int notches = 0;
    switch (event->direction) {
      case GDK_SCROLL_UP:
        notches = 1;
        break;
      case GDK_SCROLL_DOWN:
        notches = -1;
        break;
      case GDK_SCROLL_SMOOTH:
        // A positive delta_y scrolls down, towards the user.
        w->scrollRemainder_ -= event->delta_y;
        notches = static_cast<int>(std::trunc(w->scrollRemainder_));
        w->scrollRemainder_ -= notches;
        break;
      default:
        return FALSE;
    }
    if (notches != 0) w->events_.OnWheel(w->ToDevice(event->x), w->ToDevice(event->y), notches);
    return TRUE;
  }

  static gboolean Key(GtkWidget* widget, GdkEventKey* event, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    if (Foreign(widget, event->window) || !w->sensitive_) return TRUE;
    const unsigned keysym = event->keyval;
    unsigned modifiers = 0;
    if (event->state & GDK_SHIFT_MASK) modifiers |= kModShift;
    if (event->state & GDK_CONTROL_MASK) modifiers |= kModControl;
    if (event->state & GDK_MOD1_MASK) modifiers |= kModAlt;
    const bool consumed = w->events_.OnKey(keysym, modifiers);
    return consumed || keysym == kKeyEscape;
  }

  static gboolean Delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    // A disabled window (its modal dialog runs) cannot be closed; otherwise the toolkit decides.
    if (w->sensitive_) w->events_.OnCloseRequest();
    return TRUE;
  }

  static gboolean Focus(GtkWidget*, GdkEventFocus* event, gpointer self) {
    static_cast<GtkHostWindow*>(self)->events_.OnFocusChanged(event->in != 0);
    return FALSE;
  }

  static gboolean State(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    static_cast<GtkHostWindow*>(self)->minimized_ =
        (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return FALSE;
  }

  static gboolean Configure(GtkWidget* widget, GdkEventConfigure*, gpointer self) {
    auto* w = static_cast<GtkHostWindow*>(self);
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), gtk_widget_get_window(widget));
    if (monitor != w->monitor_) {
      const bool moved = w->monitor_ != nullptr;
      w->monitor_ = monitor;
      if (moved) w->events_.OnScaleChanged();
    }
    return FALSE;
  }

  static void ScaleChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<GtkHostWindow*>(self)->events_.OnScaleChanged();
  }
};

GtkHostWindow::GtkHostWindow(const HostWindowParams& params, HostWindowEvents& events)
    : events_(events), window_(NewAccessibleWindow(events)), timers_(events) {
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, params.title.c_str());
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_resizable(window, FALSE);
  gtk_widget_set_app_paintable(window_, TRUE);
  GdkScreen* screen = gtk_widget_get_screen(window_);
  if (gdk_screen_is_composited(screen)) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window_, rgba);
  }
  if (!params.className.empty()) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_window_set_wmclass(window, params.className.c_str(), params.className.c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
    // Wayland takes the application id from the program name when the surface is made, and AT-SPI
    // names the application by it: the top-level window's class names the whole process, so that the
    // desktop and screen readers see its dialogs as windows of the same application.
    if (!params.owner && !IsX11(window_)) g_set_prgname(params.className.c_str());
  }
  if (auto* owner = dynamic_cast<GtkHostWindow*>(params.owner)) {
    gtk_window_set_transient_for(window, owner->NativeWindow());
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
  }
  Resize(params.width, params.height);
  gtk_widget_add_events(window_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                     GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
  ConnectSignals();
  gtk_widget_realize(window_);
}

GtkHostWindow::~GtkHostWindow() {
  g_signal_handler_disconnect(gtk_widget_get_settings(window_), xftDpiHandler_);
  g_signal_handlers_disconnect_by_data(window_, this);
  DetachAccessible(window_);
  gtk_widget_destroy(window_);
}

void GtkHostWindow::ConnectSignals() {
  g_signal_connect(window_, "draw", G_CALLBACK(Signals::Draw), this);
  g_signal_connect(window_, "motion-notify-event", G_CALLBACK(Signals::Motion), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(Signals::Press), this);
  g_signal_connect(window_, "button-release-event", G_CALLBACK(Signals::Release), this);
  g_signal_connect(window_, "leave-notify-event", G_CALLBACK(Signals::Leave), this);
  g_signal_connect(window_, "scroll-event", G_CALLBACK(Signals::Scroll), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(Signals::Key), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::Delete), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(Signals::Focus), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(Signals::Focus), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(Signals::State), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(Signals::Configure), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(Signals::ScaleChanged), this);
  xftDpiHandler_ = g_signal_connect(gtk_widget_get_settings(window_), "notify::gtk-xft-dpi",
                                    G_CALLBACK(Signals::ScaleChanged), this);
}

GtkWindow* GtkHostWindow::NativeWindow() const {
  return GTK_WINDOW(window_);
}

int GtkHostWindow::Scale() const {
  return std::max(1, gtk_widget_get_scale_factor(window_));
}

int GtkHostWindow::ToDevice(double logical) const {
  return static_cast<int>(std::floor(logical * Scale()));
}

void GtkHostWindow::SetTitle(const std::string& title) {
  gtk_window_set_title(NativeWindow(), title.c_str());
}

void GtkHostWindow::Resize(int width, int height) {
  const int scale = Scale();
  const int logicalWidth = std::max(1, CeilDiv(width, scale));
  const int logicalHeight = std::max(1, CeilDiv(height, scale));
  gtk_widget_set_size_request(window_, logicalWidth, logicalHeight);
  gtk_window_resize(NativeWindow(), logicalWidth, logicalHeight);
}

void GtkHostWindow::Move(int x, int y) {
  const int scale = Scale();
  gtk_window_move(NativeWindow(), FloorDiv(x, scale), FloorDiv(y, scale));
}

Rect GtkHostWindow::Frame() const {
  const int scale = Scale();
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(NativeWindow(), &x, &y);
  gtk_window_get_size(NativeWindow(), &width, &height);
  return {x * scale, y * scale, width * scale, height * scale};
}

void GtkHostWindow::Show(bool show) {
  if (show) {
    gtk_widget_show(window_);
  } else {
    gtk_widget_hide(window_);
  }
}

void GtkHostWindow::Minimize() {
  gtk_window_iconify(NativeWindow());
}

void GtkHostWindow::Present(const std::string& activationToken) {
  // Presenting would map a minimised window again; it is raised among the windows and stays minimised,
  // as the user left it. The start that asked has its launch feedback ended all the same.
  if (minimized_) {
    if (!activationToken.empty()) gdk_notify_startup_complete_with_id(activationToken.c_str());
    if (GdkWindow* native = gtk_widget_get_window(window_)) gdk_window_raise(native);
    return;
  }
  if (!activationToken.empty()) UseActivationToken(window_, activationToken);
  // Window managers refuse to raise a window for a request without a time stamp; outside of an event
  // (a second instance asked for it) the X server's current time stands in.
  guint32 time = gtk_get_current_event_time();
#ifdef GDK_WINDOWING_X11
  if (time == GDK_CURRENT_TIME && IsX11(window_) && gtk_widget_get_realized(window_))
    time = gdk_x11_get_server_time(gtk_widget_get_window(window_));
#endif
  gtk_window_present_with_time(NativeWindow(), time);
}

std::optional<std::string> GtkHostWindow::ChooseFolder(const std::string& title) {
  // The native chooser: the desktop portal's under Flatpak or a portal-using desktop, GTK's own elsewhere.
  LoadDesktopTheme();
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.c_str(), NativeWindow(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  std::optional<std::string> folder;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      folder = path;
      g_free(path);
    }
  }
  g_object_unref(chooser);
  return folder;
}

void GtkHostWindow::SetModal(bool modal) {
  gtk_window_set_modal(NativeWindow(), modal);
}

void GtkHostWindow::SetSensitive(bool sensitive) {
  sensitive_ = sensitive;
  gtk_widget_set_sensitive(window_, sensitive);
}

void GtkHostWindow::Invalidate(const Rect& area) {
  if (area.Empty()) return;
  const int scale = Scale();
  const int left = FloorDiv(area.x, scale);
  const int top = FloorDiv(area.y, scale);
  gtk_widget_queue_draw_area(window_, left, top, CeilDiv(area.Right(), scale) - left,
                             CeilDiv(area.Bottom(), scale) - top);
}

void GtkHostWindow::AccessibleChanged(AccessibleChange change, std::uintptr_t id) {
  AnnounceAccessibleChange(window_, change, id);
}

void GtkHostWindow::BeginMoveDrag(int x, int y) {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native) return;
  const int scale = Scale();
  int rootX = 0, rootY = 0;
  gdk_window_get_root_coords(native, FloorDiv(x, scale), FloorDiv(y, scale), &rootX, &rootY);
  gtk_window_begin_move_drag(NativeWindow(), GDK_BUTTON_PRIMARY, rootX, rootY, lastPressTime_);
}

int GtkHostWindow::MonitorDpi() const {
  return DesktopDpi(Scale());
}

Rect GtkHostWindow::WorkArea() const {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* native = gtk_widget_get_window(window_);
  GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native) : nullptr;
  return DeviceWorkArea(monitor ? monitor : PrimaryMonitorOf(display));
}

}  // namespace ui
