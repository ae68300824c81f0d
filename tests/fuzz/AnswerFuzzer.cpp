// The readers of the service's answers on arbitrary bytes. The first byte chooses the reader (the
// envelope alone, the catalogue, the version or the payment answer); the rest is the answer. Besides
// surviving, every reader keeps its promises: shown texts are valid UTF-8, an order to pay has its number
// and its QR text.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/CatalogueRequest.h"
#include "service/Envelope.h"
#include "service/PaymentCheck.h"
#include "service/VersionRequest.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireShown(const std::string& text) {
  Require(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != FALSE);
  Require(text.find('\0') == std::string::npos);
}

void CheckCatalogue(const std::string& answer) {
  const auto catalogue = service::ReadCatalogueAnswer(answer);
  if (!catalogue) return;
  for (const auto& version : catalogue->versionlist) RequireShown(version.name);
  for (const auto& hot : catalogue->hotlist) {
    RequireShown(hot.name);
    RequireShown(hot.url);
  }
  RequireShown(catalogue->service);
  RequireShown(catalogue->cp);
}

void CheckDownload(const service::DownloadOffer& offer) {
  RequireShown(offer.filename);
}

void CheckVersion(const std::string& answer) {
  const service::VersionAnswer version = service::ReadVersionAnswer(answer);
  switch (version.kind) {
    case service::VersionAnswer::kPayment:
      Require(!version.payment.odr.empty() && !version.payment.qrurl.empty());
      for (const std::string* text :
           {&version.payment.desc1, &version.payment.desc2, &version.payment.desc3, &version.payment.desc4}) {
        RequireShown(*text);
      }
      break;
    case service::VersionAnswer::kFree:
      CheckDownload(version.download);
      break;
    case service::VersionAnswer::kFailed:
      break;
  }
}

void CheckPayment(const std::string& answer) {
  const auto status = service::ReadPaymentAnswer(answer);
  if (status && status->res == service::kOrderPaid) CheckDownload(status->download);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      if (const auto envelope = service::ReadEnvelope(answer)) Require(envelope->isObject());
      break;
    case 1:
      CheckCatalogue(answer);
      break;
    case 2:
      CheckVersion(answer);
      break;
    default:
      CheckPayment(answer);
      break;
  }
  return 0;
}
