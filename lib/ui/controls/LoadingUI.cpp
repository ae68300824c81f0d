/*
 * A spinner whose running state persists independently of the window: Start and Stop set the flag
 * and, with a context, start or stop the control timer. Each timer tick advances step_ and
 * repaints, and Paint draws twelve spokes faded by their distance behind step_.
 */
#include "ui/controls/LoadingUI.h"

#include <cairo.h>

#include <cmath>

#include "ui/AttributeValues.h"
#include "ui/ControlContext.h"
#include "ui/Painter.h"

namespace ui {

void CLoadingUI::Start() {
  if (running_) return;
  running_ = true;
  // Without a context only the flag is set; SetContext starts the timer once a window is joined.
  if (Context()) Context()->StartControlTimer(this, static_cast<unsigned>(periodMs_));
}

void CLoadingUI::Stop() {
  if (!running_) return;
  running_ = false;
  if (Context()) Context()->StopControlTimer(this);
}

// A spinner started before it joined a window starts ticking when it joins one.
void CLoadingUI::SetContext(ControlContext* context) {
  // The comparison must come before the base call, which replaces the context.
  const bool changed = context != Context();
  CControlUI::SetContext(context);
  // The timer is restarted only on the new context, and only when the context actually changed.
  if (changed && running_ && context) context->StartControlTimer(this, static_cast<unsigned>(periodMs_));
}

bool CLoadingUI::ApplyAttribute(std::string_view name, std::string_view value) {
  if (name == "time") {
    // Non-positive values are ignored; innerradius also allows 0, so spokes can start at the
    // centre.
    if (const auto v = ParseInt(value); v && *v > 0) periodMs_ = *v;
  } else if (name == "thickness") {
    if (const auto v = ParseInt(value); v && *v > 0) thickness_ = *v;
  } else if (name == "outradius") {
    if (const auto v = ParseInt(value); v && *v > 0) outRadius_ = *v;
  } else if (name == "innerradius") {
    if (const auto v = ParseInt(value); v && *v >= 0) innerRadius_ = *v;
  } else if (name == "color") {
    if (const auto v = ParseColor(value)) color_ = *v;
  } else {
    return CControlUI::ApplyAttribute(name, value);
  }
  Invalidate();
  return true;
}

void CLoadingUI::OnTimer() {
  // The step wraps from 11 back to 0.
  step_ = (step_ + 1) % kDots;
  Invalidate();
}

void CLoadingUI::Paint(Painter& painter) const {
  CControlUI::Paint(painter);
  const Rect rect = GetPos();
  cairo_t* cr = painter.Context();
  const double cx = rect.x + rect.width / 2.0;
  const double cy = rect.y + rect.height / 2.0;
  // The shifts read the color as alpha, red, green and blue from the top byte down.
  const double alpha = ((color_ >> 24) & 0xff) / 255.0;
  // The save and restore keep this line width and cap from leaking into later painting.
  cairo_save(cr);
  cairo_set_line_width(cr, thickness_);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < kDots; ++i) {
    // The dot at step_ is opaque; those behind it fade out.
    const int age = (step_ - i + kDots) % kDots;
    // Subtracting a quarter turn puts dot 0 at the top, and increasing i runs clockwise since
    // cairo's y axis points down.
    const double angle = 2 * M_PI * i / kDots - M_PI / 2;
    const double fade = 1.0 - static_cast<double>(age) / kDots;
    cairo_set_source_rgba(cr, ((color_ >> 16) & 0xff) / 255.0, ((color_ >> 8) & 0xff) / 255.0,
                          (color_ & 0xff) / 255.0, alpha * fade);
    cairo_move_to(cr, cx + innerRadius_ * std::cos(angle), cy + innerRadius_ * std::sin(angle));
    cairo_line_to(cr, cx + outRadius_ * std::cos(angle), cy + outRadius_ * std::sin(angle));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace ui
