#include "ui/gtk/GtkAccessible.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "ui/gtk/GtkAccessibleTree.h"

namespace ui {
namespace {

constexpr char kEventsKey[] = "wizard-host-events";
constexpr char kTreeKey[] = "wizard-accessible-tree";

// The window's ATK object: GTK's own, with the tree's objects as its children.
struct WindowAccessible {
  GtkWindowAccessible parent;
  AtkTree* tree;
};
struct WindowAccessibleClass {
  GtkWindowAccessibleClass parentClass;
};

AtkTree* TreeOf(AtkObject* object) {
  return reinterpret_cast<WindowAccessible*>(object)->tree;
}

void WindowAccessibleInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW_ACCESSIBLE))->initialize(object, data);
  GtkWidget* widget = GTK_WIDGET(data);
  auto* events = static_cast<HostWindowEvents*>(g_object_get_data(G_OBJECT(widget), kEventsKey));
  if (!events) return;
  auto* tree = new AtkTree(object, *events);
  reinterpret_cast<WindowAccessible*>(object)->tree = tree;
  g_object_set_data(G_OBJECT(widget), kTreeKey, tree);
}

void WindowAccessibleFinalize(GObject* object) {
  delete reinterpret_cast<WindowAccessible*>(object)->tree;
  G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW_ACCESSIBLE))->finalize(object);
}

gint WindowChildren(AtkObject* object) {
  return TreeOf(object) ? TreeOf(object)->CountWindowChildren() : 0;
}

AtkObject* WindowRefChild(AtkObject* object, gint index) {
  return TreeOf(object) ? TreeOf(object)->RefWindowChild(index) : nullptr;
}

// The window widget: a GtkWindow that asks for the window object above.
struct AccessibleWindow {
  GtkWindow parent;
};
struct AccessibleWindowClass {
  GtkWindowClass parentClass;
};

AtkTree* ExistingTree(GtkWidget* window) {
  return static_cast<AtkTree*>(g_object_get_data(G_OBJECT(window), kTreeKey));
}

}  // namespace

static void window_accessible_class_init(WindowAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = WindowAccessibleFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = WindowAccessibleInitialize;
  atk->get_n_children = WindowChildren;
  atk->ref_child = WindowRefChild;
}

static void window_accessible_init(WindowAccessible* self) {
  self->tree = nullptr;
}

G_DEFINE_TYPE(WindowAccessible, window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)

static void accessible_window_class_init(AccessibleWindowClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), window_accessible_get_type());
}
static void accessible_window_init(AccessibleWindow*) {}

G_DEFINE_TYPE(AccessibleWindow, accessible_window, GTK_TYPE_WINDOW)

GtkWidget* NewAccessibleWindow(HostWindowEvents& events) {
  GtkWidget* window =
      GTK_WIDGET(g_object_new(accessible_window_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
  g_object_set_data(G_OBJECT(window), kEventsKey, &events);
  return window;
}

void AnnounceAccessibleChange(GtkWidget* window, AccessibleChange change, std::uintptr_t) {
  if (AtkTree* tree = ExistingTree(window)) tree->Changed(change);
}

void DetachAccessible(GtkWidget* window) {
  if (AtkTree* tree = ExistingTree(window)) tree->Detach();
  g_object_set_data(G_OBJECT(window), kTreeKey, nullptr);
  g_object_set_data(G_OBJECT(window), kEventsKey, nullptr);
}

}  // namespace ui
