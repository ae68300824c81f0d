#pragma once

#include <glib-object.h>

namespace ui {

// The ATK object of a combo or of its list: a control object whose selection is its selected item (the
// combo's is its list's).
GType selection_accessible_get_type();

}  // namespace ui
