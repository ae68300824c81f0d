/*
 * Gives the toolkit's top-level GtkWindow an ATK object of its own class, which borrows GTK's
 * window object for everything and takes name, description, role, modal state and children from an
 * AtkTree. NewAccessibleWindow stores the events pointer on the widget; when GTK first asks for
 * the widget's ATK object, its initialize reads that pointer, makes the tree, and stores the tree
 * back on the widget. AnnounceAccessibleChange and DetachAccessible find the tree through that
 * widget data. The ATK object owns the tree and deletes it when finalized.
 */
#include "ui/gtk/GtkAccessible.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include "ui/gtk/GtkAccessibleTree.h"
#include "ui/gtk/GtkControlAccessible.h"

namespace ui {
namespace {

constexpr char kEventsKey[] = "wizard-host-events";
constexpr char kTreeKey[] = "wizard-accessible-tree";

// The window's ATK object: GTK's own, with the tree's objects as its children and the tree's root for
// its role (a dialog or a frame), name, description and modal state.
struct WindowAccessible {
  // Must stay the first member: the casts in this file treat the ATK object as this struct.
  GtkWindowAccessible parent;
  AtkTree* tree;
};
struct WindowAccessibleClass {
  GtkWindowAccessibleClass parentClass;
};

// Valid only on objects of this class, which holds for every vfunc installed below.
AtkTree* TreeOf(AtkObject* object) {
  return reinterpret_cast<WindowAccessible*>(object)->tree;
}

// GTK's own window vfuncs, used as the fallback.
AtkObjectClass* GtkWindowAtkClass() {
  return ATK_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW_ACCESSIBLE));
}

// The tree's root, or null where GTK's own answer stands (no tree, or the window is gone).
const AccessibleNode* RootOf(AtkObject* object) {
  AtkTree* tree = TreeOf(object);
  if (!tree) return nullptr;
  // The first call reads the whole tree.
  const AccessibleNode& root = tree->Window();
  return root.role == AccessibleRole::kNone ? nullptr : &root;
}

gboolean WindowFocusIn(GtkWidget*, GdkEventFocus*, gpointer object) {
  // FALSE lets GTK's own focus handling go on.
  if (AtkTree* tree = TreeOf(ATK_OBJECT(object))) tree->WindowActivated();
  return FALSE;
}

void WindowAccessibleInitialize(AtkObject* object, gpointer data) {
  // GTK's window object is wired to the widget first, so its fallbacks work.
  GtkWindowAtkClass()->initialize(object, data);
  GtkWidget* widget = GTK_WIDGET(data);
  auto* events = static_cast<HostWindowEvents*>(g_object_get_data(G_OBJECT(widget), kEventsKey));
  // Without the events key (the window was detached, or made elsewhere), the object stays GTK's
  // plain window object with no tree.
  if (!events) return;
  auto* tree = new AtkTree(object, *events);
  reinterpret_cast<WindowAccessible*>(object)->tree = tree;
  g_object_set_data(G_OBJECT(widget), kTreeKey, tree);
  // Tied to the ATK object, so the handler goes when that object is finalized.
  g_signal_connect_object(widget, "focus-in-event", G_CALLBACK(WindowFocusIn), object, G_CONNECT_AFTER);
}

void WindowAccessibleFinalize(GObject* object) {
  // The tree's destructor makes every control object defunct before GTK's finalize runs.
  delete reinterpret_cast<WindowAccessible*>(object)->tree;
  G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW_ACCESSIBLE))->finalize(object);
}

// GTK names a window by its title, which for the wizard's windows is a class name, not words.
const gchar* WindowName(AtkObject* object) {
  const AccessibleNode* root = RootOf(object);
  // An empty name falls back to GTK's title.
  return root && !root->name.empty() ? root->name.c_str() : GtkWindowAtkClass()->get_name(object);
}

const gchar* WindowDescription(AtkObject* object) {
  const AccessibleNode* root = RootOf(object);
  return root && !root->description.empty() ? root->description.c_str()
                                            : GtkWindowAtkClass()->get_description(object);
}

// GTK makes every window that is no GtkDialog a frame.
AtkRole WindowRole(AtkObject* object) {
  const AccessibleNode* root = RootOf(object);
  return root ? ToAtkRole(root->role) : GtkWindowAtkClass()->get_role(object);
}

AtkStateSet* WindowStates(AtkObject* object) {
  AtkStateSet* states = GtkWindowAtkClass()->ref_state_set(object);
  const AccessibleNode* root = RootOf(object);
  // Only the modal state is added; the rest is GTK's own set.
  if (states && root && root->states.modal) atk_state_set_add_state(states, ATK_STATE_MODAL);
  return states;
}

gint WindowChildren(AtkObject* object) {
  // No tree means no children, not GTK's.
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
  atk->get_name = WindowName;
  atk->get_description = WindowDescription;
  atk->get_role = WindowRole;
  atk->ref_state_set = WindowStates;
  atk->get_n_children = WindowChildren;
  atk->ref_child = WindowRefChild;
}

// Null here keeps the delete in finalize harmless on a window that never got a tree.
static void window_accessible_init(WindowAccessible* self) {
  self->tree = nullptr;
}

G_DEFINE_TYPE(WindowAccessible, window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)

static void accessible_window_class_init(AccessibleWindowClass* klass) {
  // Every widget of this class gets a WindowAccessible as its ATK object.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), window_accessible_get_type());
}
static void accessible_window_init(AccessibleWindow*) {}

G_DEFINE_TYPE(AccessibleWindow, accessible_window, GTK_TYPE_WINDOW)

GtkWidget* NewAccessibleWindow(HostWindowEvents& events) {
  GtkWidget* window =
      GTK_WIDGET(g_object_new(accessible_window_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
  // Not owned: the events must outlive the window, or DetachAccessible must come first.
  g_object_set_data(G_OBJECT(window), kEventsKey, &events);
  return window;
}

void AnnounceAccessibleChange(GtkWidget* window, AccessibleChange change, std::uintptr_t) {
  // Ignores the id; the tree rereads every node of the changed kind.
  if (AtkTree* tree = ExistingTree(window)) tree->Changed(change);
}

void DetachAccessible(GtkWidget* window) {
  // The tree stays allocated until the ATK object is finalized; clearing both keys makes later
  // announcements no-ops and keeps a later initialize from building a new tree.
  if (AtkTree* tree = ExistingTree(window)) tree->Detach();
  g_object_set_data(G_OBJECT(window), kTreeKey, nullptr);
  g_object_set_data(G_OBJECT(window), kEventsKey, nullptr);
}

}  // namespace ui
