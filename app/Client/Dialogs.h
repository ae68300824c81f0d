#pragma once

#include <string>

#include "WizardNames.h"
#include "ui/WindowImplBase.h"
#include "ui/controls/TextUI.h"

// A small modal window owned by the main window: a text, OK and a close button (and Cancel where the
// layout has one). Closing with OK gives 1; every other way of closing gives 0.
//
// A screen reader hears it as a dialog named by the caption it draws ("TextCaption"; the wizard's title
// where the caption is part of its picture) with its message as the description. The focus starts on
// the button that keeps the wizard as it was: Cancel where there is one, else OK (the service dialog's
// only answer; the coupon dialog's OK takes the coupon and keeps the wizard open, where its close
// button would quit).
class CMessageDialog : public ui::WindowImplBase {
 public:
  explicit CMessageDialog(std::string message = {}) : m_message(std::move(message)) {}

  void InitWindow() override;
  std::intptr_t HandleCustomMessage(unsigned, std::uintptr_t, std::intptr_t, bool&) override { return 0; }
  void Notify(ui::TNotifyUI& msg) override;

 protected:
  // The text control this dialog writes its message into, and whether the layout has ButtonCancel.
  virtual const char* MessageControlName() const = 0;
  virtual bool HasCancel() const { return false; }

 private:
  std::string m_message;
  ui::CTextUI* m_text = nullptr;
};

// Asks whether the player really wants to quit.
class CCloseDialog : public CMessageDialog {
 public:
  CCloseDialog() : CMessageDialog("确定退出Vellicor-安装向导？") {}
  std::string GetWindowClassName() const override { return wizardnames::kCloseDialog.windowClass; }
  std::string GetSkinFile() override { return wizardnames::kCloseDialog.layout; }

 protected:
  const char* MessageControlName() const override { return "TextClose"; }
  bool HasCancel() const override { return true; }
};

// Offers the one-time coupon to a player who saw a payment code and did not pay.
class CCouponDialog : public CMessageDialog {
 public:
  using CMessageDialog::CMessageDialog;
  std::string GetWindowClassName() const override { return wizardnames::kCouponDialog.windowClass; }
  std::string GetSkinFile() override { return wizardnames::kCouponDialog.layout; }

 protected:
  const char* MessageControlName() const override { return "TextCoupon"; }
};

// Shows the customer-service text of the catalogue.
class CServiceDialog : public CMessageDialog {
 public:
  using CMessageDialog::CMessageDialog;
  std::string GetWindowClassName() const override { return wizardnames::kServiceDialog.windowClass; }
  std::string GetSkinFile() override { return wizardnames::kServiceDialog.layout; }

 protected:
  const char* MessageControlName() const override { return "TextService"; }
};

// The dialog of each kind while it exists, null otherwise; at most one of each kind exists at a time.
extern CCloseDialog* g_closeDialog;
extern CCouponDialog* g_couponDialog;
extern CServiceDialog* g_serviceDialog;

// Creates the dialog owned by `owner`, keeps it in `current` while it exists, centres it, runs it
// modally and destroys it; returns its result. The class name is also the window's title.
template <class Dialog, class... Args>
std::uintptr_t ShowModalDialog(ui::WindowImplBase* owner, Dialog*& current, Args&&... args) {
  Dialog dialog(std::forward<Args>(args)...);
  current = &dialog;
  std::uintptr_t result = 0;
  if (dialog.Create(owner, dialog.GetWindowClassName())) {
    dialog.CenterWindow();
    result = dialog.ShowModal();
  }
  current = nullptr;
  return result;
}
