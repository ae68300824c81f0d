/*
 * Defines the one pointer for each dialog kind and the behaviour all message dialogs share: the
 * message is filled in, the window is named for a screen reader, the first focus is chosen, and
 * each button click becomes a close result of 1 or 0.
 */
#include "Dialogs.h"

CCloseDialog* g_closeDialog = nullptr;
CCouponDialog* g_couponDialog = nullptr;
CServiceDialog* g_serviceDialog = nullptr;

void CMessageDialog::InitWindow() {
  m_text = FindControl<ui::CTextUI>(MessageControlName());
  if (m_text != nullptr) m_text->SetText(m_message);
  const auto* caption = FindControl<ui::CTextUI>("TextCaption");
  SetAccessibleName(caption != nullptr ? caption->GetText() : wizardnames::kTitle, m_message);
  SetFocus(FindControl(HasCancel() ? "ButtonCancel" : "ButtonOK"));
}

void CMessageDialog::Notify(ui::TNotifyUI& msg) {
  if (msg.sType == "click" && msg.pSender != nullptr) {
    const std::string& name = msg.pSender->GetName();
    if (name == "ButtonClose") {
      Close(0);
    } else if (name == "ButtonOK") {
      Close(1);
    } else if (HasCancel() && name == "ButtonCancel") {
      Close(0);
    }
  }
  // Passed on after this dialog's own handling, so the base class still receives every
  // notification, clicks included.
  WindowImplBase::Notify(msg);
}
