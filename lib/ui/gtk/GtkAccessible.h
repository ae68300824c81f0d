#pragma once

#include <cstdint>

#include "ui/Host.h"

typedef struct _GtkWidget GtkWidget;

namespace ui {

// A top-level GtkWindow whose ATK object exposes the toolkit's accessible tree of the window: one ATK
// object per node (role, name, states, the click action, a progress bar's value, extents), kept in step
// with the changes the toolkit announces. Nothing is built until an assistive technology asks for the
// window's ATK object (GTK does so once the accessibility bus is there).
GtkWidget* NewAccessibleWindow(HostWindowEvents& events);
// Passes a change on to assistive technologies as the ATK signals of its kind (see AtkTree); nothing when
// none has asked for the window yet.
void AnnounceAccessibleChange(GtkWidget* window, AccessibleChange change, std::uintptr_t id);
// Cuts the window's ATK objects off the toolkit (they become defunct) before the window goes.
void DetachAccessible(GtkWidget* window);

}  // namespace ui
