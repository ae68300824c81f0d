/*
 * Asks the service what a version costs and turns the answer into one message for the main window.
 * RequestVersion builds the body from the identity and posts it. ReadVersionAnswer then unwraps
 * the envelope and picks the kind by `vip`, and the kind chooses which message is sent and with
 * which record. StartVersionRequest runs the same steps on a worker thread.
 */
#include "service/VersionRequest.h"

#include "service/BodyWriter.h"
#include "service/Endpoint.h"
#include "service/Envelope.h"
#include "service/Identity.h"
#include "service/MainWindowLink.h"
#include "service/MemberReaders.h"
#include "service/Transport.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"

namespace service {
namespace {

bool ReadPaymentOffer(const Json::Value& data, PaymentOffer& offer) {
  return ReadRawText(data, "odr", offer.odr) && ReadRawText(data, "qrurl", offer.qrurl) &&
         ReadShownText(data, "desc1", offer.desc1) && ReadShownText(data, "desc2", offer.desc2) &&
         ReadShownText(data, "desc3", offer.desc3) && ReadShownText(data, "desc4", offer.desc4);
}

}  // namespace

bool ReadDownloadOffer(const Json::Value& data, DownloadOffer& offer) {
  if (!ReadRawText(data, "dlurl", offer.dlurl) || !ReadShownText(data, "filename", offer.filename))
    return false;
  const std::optional<std::uint64_t> size = ReadUInt64(data, "size");
  if (!size) return false;
  offer.size = *size;
  return true;
}

VersionAnswer ReadVersionAnswer(const std::string& answer) {
  VersionAnswer result;
  const std::optional<Json::Value> data = ReadEnvelope(answer);
  if (!data) return result;
  const std::optional<std::int32_t> vip = ReadInt32(*data, "vip");
  // `vip` is an optional, so a missing or unreadable member equals neither 0 nor 1 and the result
  // stays kFailed. A payment read that fails part way may leave `result.payment` half filled.
  // Nothing sends it, because the kind stays kFailed.
  if (vip == 0) {
    // An order the player cannot pay (no number to check, no code to scan) is no answer at all.
    if (ReadPaymentOffer(*data, result.payment) && !result.payment.odr.empty() &&
        !result.payment.qrurl.empty()) {
      result.kind = VersionAnswer::kPayment;
    }
  } else if (vip == 1) {
    if (ReadDownloadOffer(*data, result.download)) result.kind = VersionAnswer::kFree;
  }
  return result;
}

std::string VersionRequestBody(std::int32_t versionId, std::int32_t coupon) {
  Json::Value body = MakeIdentityBody(false);
  body["versionid"] = versionId;
  body["cp"] = coupon;
  return WriteBody(body);
}

void RequestVersion(std::int32_t versionId, std::int32_t coupon) {
  std::string answer;
  VersionAnswer result;
  // A failed transfer leaves `result` at its default kFailed, so the switch below still sends
  // MSG_VERSION_FAILED.
  if (PostJson(ServiceUrl("/v1/cv"), VersionRequestBody(versionId, coupon), answer)) {
    result = ReadVersionAnswer(answer);
  }
  switch (result.kind) {
    case VersionAnswer::kPayment:
      SendToMainWindow<MSG_VERSION_PAYMENT>(result.payment);
      break;
    case VersionAnswer::kFree:
      SendToMainWindow<MSG_VERSION_FREE>(result.download);
      break;
    case VersionAnswer::kFailed:
      SendToMainWindow<MSG_VERSION_FAILED>();
      break;
  }
}

bool StartVersionRequest(std::int32_t versionId, std::int32_t coupon) {
  // The empty StillWanted means an exception still ends the worker with MSG_VERSION_FAILED,
  // whatever page shows.
  return StartWorker<MSG_VERSION_FAILED>({}, [versionId, coupon] { RequestVersion(versionId, coupon); });
}

}  // namespace service
