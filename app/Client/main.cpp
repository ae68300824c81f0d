// The wizard's process: one instance per user session, the main window, then the run report and the
// desktop entry.

#include <curl/curl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "MainWindow.h"
#include "Shell.h"
#include "crash/CrashHandler.h"
#include "crash/CrashReportMode.h"
#include "install/ExtractionChild.h"
#include "install/ExtractionZygote.h"
#include "platform/ActivationToken.h"
#include "platform/DetachedWorkers.h"
#include "platform/SingleInstance.h"
#include "service/CatalogueAtStart.h"
#include "service/RunReport.h"
#include "skin/SkinPackage.h"
#include "ui/TextFontWarmUp.h"
#include "ui/gtk/GtkHost.h"

namespace {

// libarchive keeps non-ASCII entry names only under a UTF-8 character type.
void UseUtf8CharacterType() {
  const char* current = std::setlocale(LC_ALL, "");
  if (current == nullptr ||
      (std::strstr(current, "UTF-8") == nullptr && std::strstr(current, "utf8") == nullptr)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Started by a wizard to extract an archive: that alone, confined, before anything of the wizard's (its
  // crash handler included: a crash there is a failed extraction, not a crash of the wizard).
  if (const std::optional<int> extracted = install::RunExtractionModeIfAsked(argc, argv)) return *extracted;
  // Started by a wizard as its extractions' zygote: that alone, as the extraction mode.
  if (const std::optional<int> served = install::RunExtractionZygoteIfAsked(argc, argv)) return *served;
  crash::InstallCrashHandler();
  // Started by the crash handler of a wizard that crashed: send its report and end, nothing else.
  if (crash::RunCrashReportModeIfAsked(argc, argv)) return 0;
  curl_global_init(CURL_GLOBAL_ALL);

  platform::SingleInstance instance("Quorvane-1");
  if (!instance.IsFirst()) {
    // Another wizard runs in this session: it comes to the front, with this start's token so the desktop
    // lets it take the focus, and this one leaves without a trace, reached or not.
    instance.AskFirstToPresent(platform::ActivationTokenOfThisStart());
    curl_global_cleanup();
    return 0;
  }

  ui::SetHost(std::make_unique<ui::GtkHost>());
  // After the toolkit, which sets the locale from the environment when it starts.
  UseUtf8CharacterType();
  // After the locale is settled, which the workers must not see change under them.
  ui::StartTextFontWarmUp();
  service::PrefetchCatalogue();
  instance.OnPresentRequest([](const std::string& activationToken) {
    if (g_mainWindow != nullptr) g_mainWindow->Present(activationToken);
  });
  RunWizard(SkinPackage());
  service::SendRunReport();
  CreateDesktopShortcut();
  // Workers still waiting for the service are not waited for; the process ends under them without
  // tearing down the libraries and objects they are using.
  if (platform::RunningWorkers() > 0) std::_Exit(0);
  curl_global_cleanup();
  return 0;
}
