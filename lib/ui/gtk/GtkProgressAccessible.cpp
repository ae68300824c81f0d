/*
 * Gives a progress bar's ATK object the AtkValue interface on top of the control object type. Each
 * read takes the current value from the node in its ControlData, with negatives read as 0, over a
 * fixed range from 0 to 100, and the text form is a percentage.
 */
#include "ui/gtk/GtkProgressAccessible.h"

#include <algorithm>

#include "ui/gtk/GtkControlAccessible.h"

namespace ui {
namespace {

struct ProgressAccessible {
  ControlAccessible parent;
};
struct ProgressAccessibleClass {
  ControlAccessibleClass parentClass;
};

double ValueOf(AtkValue* value) {
  // A node value of -5 reads as 0.
  return std::max(0, ControlDataOf(ATK_OBJECT(value)).node.value);
}

void CurrentValue(AtkValue* value, GValue* out) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, ValueOf(value));
}
void MinimumValue(AtkValue*, GValue* out) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, 0);
}
void MaximumValue(AtkValue*, GValue* out) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, 100);
}
void ValueAndText(AtkValue* value, gdouble* current, gchar** text) {
  *current = ValueOf(value);
  // The text is made only when the caller asks for it; the cast truncates, so 42.0 gives "42%".
  if (text) *text = g_strdup_printf("%d%%", static_cast<int>(*current));
}
AtkRange* Range(AtkValue*) {
  return atk_range_new(0, 100, nullptr);
}

void ValueInit(AtkValueIface* iface) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  iface->get_current_value = CurrentValue;
  iface->get_minimum_value = MinimumValue;
  iface->get_maximum_value = MaximumValue;
  // The deprecated getters are filled in alongside get_value_and_text and get_range.
  G_GNUC_END_IGNORE_DEPRECATIONS
  iface->get_value_and_text = ValueAndText;
  iface->get_range = Range;
}

}  // namespace

static void progress_accessible_class_init(ProgressAccessibleClass*) {}
static void progress_accessible_init(ProgressAccessible*) {}

G_DEFINE_TYPE_WITH_CODE(ProgressAccessible, progress_accessible, control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, ValueInit))

}  // namespace ui
