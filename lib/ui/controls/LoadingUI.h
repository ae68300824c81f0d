#pragma once

#include <cstdint>

#include "ui/controls/ControlUI.h"

namespace ui {

// A spinner: a ring of dots between innerradius and outradius whose bright end moves one step on each tick
// of a control timer ("time" ms) while started.
class CLoadingUI : public CControlUI {
 public:
  static constexpr int kDots = 12;

  void Start();
  void Stop();
  bool IsRunning() const { return running_; }
  // The dot that is brightest now, 0..kDots-1.
  int GetStep() const { return step_; }

  std::string_view GetClass() const override { return "Loading"; }
  bool ApplyAttribute(std::string_view name, std::string_view value) override;
  void Paint(Painter& painter) const override;
  void OnTimer() override;
  void SetContext(ControlContext* context) override;

 private:
  bool running_ = false;
  int step_ = 0;
  int periodMs_ = 100;
  int thickness_ = 2;
  int outRadius_ = 8;
  int innerRadius_ = 5;
  std::uint32_t color_ = 0xff777777;
};

}  // namespace ui
