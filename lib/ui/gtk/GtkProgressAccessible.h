#pragma once

#include <glib-object.h>

namespace ui {

// A progress bar's ATK object: a control object with a value from 0 to 100.
GType progress_accessible_get_type();

}  // namespace ui
