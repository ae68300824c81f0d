// A bare GTK 3 program: one window that paints one PNG image, ending at its first painted frame. The
// baseline the toolkit's start-up is measured against.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

cairo_surface_t* g_image = nullptr;

gboolean Draw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_surface(cr, g_image, 0, 0);
  cairo_paint(cr);
  gtk_main_quit();
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_startup_bare IMAGE.png\n");
    return 2;
  }
  gtk_init(nullptr, nullptr);
  g_image = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(g_image) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_widget_set_app_paintable(window, TRUE);
  gtk_widget_set_size_request(window, cairo_image_surface_get_width(g_image),
                              cairo_image_surface_get_height(g_image));
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "draw", G_CALLBACK(Draw), nullptr);
  gtk_widget_show(window);
  gtk_main();
  // The frame has reached the X server before the process ends.
  gdk_display_sync(gdk_display_get_default());
  std::puts("first frame");
  return 0;
}
