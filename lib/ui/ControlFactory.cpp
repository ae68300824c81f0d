/*
 * Maps each layout tag to a function that makes that control, in a table built once on first use;
 * CreateControl looks the tag up and calls the function it finds, or gives null for a tag the
 * table lacks.
 */
#include "ui/ControlFactory.h"

#include <map>

#include "ui/controls/ButtonUI.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/ContainerUI.h"
#include "ui/controls/EditUI.h"
#include "ui/controls/LoadingUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/controls/TextUI.h"
#include "ui/controls/VerticalLayoutUI.h"

namespace ui {
namespace {

template <class T>
std::unique_ptr<CControlUI> Make() {
  return std::make_unique<T>();
}

using Factory = std::unique_ptr<CControlUI> (*)();

const std::map<std::string_view, Factory>& Registry() {
  // The keys view string literals, which live for the whole program, so no key outlives its
  // characters.
  static const std::map<std::string_view, Factory> registry = {
      {"Container", Make<CContainerUI>}, {"VerticalLayout", Make<CVerticalLayoutUI>},
      {"Button", Make<CButtonUI>},       {"Text", Make<CTextUI>},
      {"Edit", Make<CEditUI>},           {"Combo", Make<CComboUI>},
      {"Progress", Make<CProgressUI>},   {"Loading", Make<CLoadingUI>},
  };
  return registry;
}

}  // namespace

std::unique_ptr<CControlUI> CreateControl(std::string_view tag) {
  const auto found = Registry().find(tag);
  return found == Registry().end() ? nullptr : found->second();
}

}  // namespace ui
