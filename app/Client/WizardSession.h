#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "install/HeldFolder.h"
#include "service/ResultRecords.h"

// Outcome of the latest version request; the initialisation animation acts on it.
enum VersionState : std::int32_t {
  VERSION_PENDING = 0,
  VERSION_PAYMENT = 1,
  VERSION_FREE = 2,
  VERSION_FAILED = 3,
};

// What the pages share during one run of the wizard. The window owns it and hands it to the pages; each
// field names who writes it, and everything else a page holds is its own.
struct WizardSession {
  // The catalogue's values, kept by the window when a catalogue arrives.
  std::int32_t vip = 0;
  std::int32_t hotPage = 0;
  std::string serviceText;
  std::string couponText;

  // The version chosen on the start page when the player asked for it (the window, at ButtonInit).
  std::optional<std::int32_t> versionId;
  // The version page's request and its outcome.
  VersionState versionState = VERSION_PENDING;
  // The latest offer of a free version (the version page) or of a paid order (the payment page): what is
  // downloaded, and then installed.
  service::DownloadOffer downloadOffer;
  // The folder the latest download was started in, held open (the download page): where the install page
  // finds the file and extracts it.
  std::shared_ptr<const install::HeldFolder> downloadFolder;

  // A payment code was shown (the payment page) and not paid for: what the close flow offers the
  // one-time coupon on. The coupon, once accepted (the close flow), goes with every later version request.
  bool paymentCodeShown = false;
  bool paid = false;
  std::int32_t couponAccepted = 0;
};
