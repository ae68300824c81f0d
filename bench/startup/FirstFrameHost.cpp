/*
 * Puts a Watch between each window and the event sink its creator gave. The Watch passes every
 * event on unchanged and, after passing on a paint, asks the wrapped GTK host to quit with code 0.
 * CreateWindow hands the GTK host the Watch, not the caller's sink, so each paint of any window
 * goes through it.
 */
#include "FirstFrameHost.h"

namespace bench {

// Passes every event on and ends the loop after the first paint.
class FirstFrameHost::Watch final : public ui::HostWindowEvents {
 public:
  Watch(ui::Host& host, ui::HostWindowEvents& events) : host_(host), events_(events) {}

  void OnPaint(cairo_t* cr) override {
    events_.OnPaint(cr);
    // Called after the paint has been passed on, so the frame is drawn before the host is asked to
    // quit; every later paint calls it again.
    host_.Quit(0);
  }
  void OnMouseMove(int x, int y) override { events_.OnMouseMove(x, y); }
  void OnMouseDown(int x, int y) override { events_.OnMouseDown(x, y); }
  void OnMouseUp(int x, int y) override { events_.OnMouseUp(x, y); }
  void OnMouseLeave() override { events_.OnMouseLeave(); }
  void OnWheel(int x, int y, int delta) override { events_.OnWheel(x, y, delta); }
  bool OnKey(unsigned keysym, unsigned modifiers) override { return events_.OnKey(keysym, modifiers); }
  void OnCloseRequest() override { events_.OnCloseRequest(); }
  void OnScaleChanged() override { events_.OnScaleChanged(); }
  void OnFocusChanged(bool focused) override { events_.OnFocusChanged(focused); }
  void OnTimer(unsigned id) override { events_.OnTimer(id); }

 private:
  ui::Host& host_;
  ui::HostWindowEvents& events_;
};

FirstFrameHost::FirstFrameHost() = default;
FirstFrameHost::~FirstFrameHost() = default;

std::unique_ptr<ui::HostWindow> FirstFrameHost::CreateWindow(const ui::HostWindowParams& params,
                                                             ui::HostWindowEvents& events) {
  watches_.push_back(std::make_unique<Watch>(host_, events));
  return host_.CreateWindow(params, *watches_.back());
}

}  // namespace bench
