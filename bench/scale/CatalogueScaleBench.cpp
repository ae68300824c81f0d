// The main window on the headless host taking a catalogue of many versions and hot links, as it would
// from the service: the worker reads the answer text and hands the record to the window, which fills the
// combo and the hot list; then the first frame of page 1 is painted, the hot list is scrolled to its end
// and the combo's drop box opened, each painted again. Usage: bench_scale_catalogue VERSIONS HOTLINKS
// [ROUNDS]; prints the milliseconds of each step, the best of the rounds. Exit code 0 when every round
// ended with the install button shown and every entry in place.
#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "MainWindow.h"
#include "WizardNames.h"
#include "answers/CatalogueAnswer.h"
#include "platform/DetachedWorkers.h"
#include "service/CatalogueRequest.h"
#include "service/Endpoint.h"
#include "service/MainWindowLink.h"
#include "skin/SkinPackage.h"
#include "ui/Resources.h"
#include "ui/controls/ComboUI.h"
#include "ui/controls/VerticalLayoutUI.h"
#include "ui/headless/HeadlessHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Steps {
  double read = 0, apply = 0, firstFrame = 0, scrolled = 0, dropBox = 0;
};

bool Round(ui::HeadlessHost& host, const std::string& answer, int versions, int hotLinks, Steps& steps) {
  auto window = std::make_unique<CMainWindow>();
  if (!window->Create(nullptr, wizardnames::kTitle)) return false;
  // The window's own request goes to a closed port and fails at once; the catalogue comes next. In short
  // slices: the host looks at the condition only after a message, and the worker ends after its last.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!host.PumpUntil([] { return platform::RunningWorkers() == 0; }, 5) && Clock::now() < deadline) {
  }

  double read = 0;
  Clock::time_point handed;
  std::thread worker([&] {
    const auto start = Clock::now();
    const auto catalogue = service::ReadCatalogueAnswer(answer);
    read = MillisecondsSince(start);
    handed = Clock::now();
    if (catalogue) service::SendToMainWindow<MSG_CATALOGUE_READY>(*catalogue);
  });
  auto* init = window->FindControl<ui::CButtonUI>("ButtonInit");
  host.PumpUntil([&] { return init->IsVisible(); }, 600000);
  worker.join();
  steps.read = read;
  steps.apply = MillisecondsSince(handed);

  auto start = Clock::now();
  if (!host.Render(*window)) return false;
  steps.firstFrame = MillisecondsSince(start);

  auto* list = window->FindControl<ui::CVerticalLayoutUI>("VLayoutHotList");
  auto* combo = window->FindControl<ui::CComboUI>("ComboVersionList");
  const ui::Rect box = list->GetPos();
  start = Clock::now();
  host.Wheel(*window, box.x + box.width / 2, box.y + box.height / 2, -hotLinks);
  if (!host.Render(*window)) return false;
  steps.scrolled = MillisecondsSince(start);

  start = Clock::now();
  host.Click(*window, "ComboVersionList");
  if (!combo->IsDropBoxOpen() || !host.Render(*window)) return false;
  steps.dropBox = MillisecondsSince(start);

  const bool complete = list->GetCount() == hotLinks && combo->GetCount() == versions;
  service::PublishMainWindow(nullptr);
  window.reset();
  return complete;
}

int Argument(const char* text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text, text + std::char_traits<char>::length(text), value);
  return error == std::errc() && *end == '\0' ? value : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int versions = argc >= 3 ? Argument(argv[1]) : -1;
  const int hotLinks = argc >= 3 ? Argument(argv[2]) : -1;
  const int rounds = argc >= 4 ? Argument(argv[3]) : 3;
  if (versions < 1 || hotLinks < 0 || rounds < 1) {
    std::fprintf(stderr, "usage: %s VERSIONS HOTLINKS [ROUNDS]\n", argv[0]);
    return 2;
  }
  curl_global_init(CURL_GLOBAL_ALL);
  service::SetServiceEndpoint("127.0.0.1:1", "");
  auto owned = std::make_unique<ui::HeadlessHost>();
  ui::HeadlessHost& host = *owned;
  ui::SetHost(std::move(owned));
  const auto skin = SkinPackage();
  ui::SetResourceZip(skin.data(), skin.size());
  const std::string answer = answers::Envelope(answers::Catalogue(versions, hotLinks, 1, 1));

  Steps best{1e12, 1e12, 1e12, 1e12, 1e12};
  for (int round = 0; round < rounds; ++round) {
    Steps steps;
    if (!Round(host, answer, versions, hotLinks, steps)) {
      std::fprintf(stderr, "round %d did not reach the install button with every entry\n", round + 1);
      return 1;
    }
    best.read = std::min(best.read, steps.read);
    best.apply = std::min(best.apply, steps.apply);
    best.firstFrame = std::min(best.firstFrame, steps.firstFrame);
    best.scrolled = std::min(best.scrolled, steps.scrolled);
    best.dropBox = std::min(best.dropBox, steps.dropBox);
  }
  std::printf(
      "versions %d, hot links %d, answer %zu bytes: read %.1f ms, window applies %.1f ms, first frame %.1f "
      "ms "
      "(page 1 ready %.1f ms); hot list scrolled to its end %.1f ms; drop box opened %.1f ms\n",
      versions, hotLinks, answer.size(), best.read, best.apply, best.firstFrame,
      best.read + best.apply + best.firstFrame, best.scrolled, best.dropBox);
  ui::SetHost(nullptr);
  curl_global_cleanup();
  return 0;
}
