#include "service/PaymentCheck.h"

#include "platform/DetachedWorkers.h"
#include "service/BodyWriter.h"
#include "service/Endpoint.h"
#include "service/Envelope.h"
#include "service/Identity.h"
#include "service/MainWindowLink.h"
#include "service/MemberReaders.h"
#include "service/Transport.h"
#include "service/VersionRequest.h"
#include "service/Worker.h"
#include "service/WorkerMessages.h"

namespace service {

std::optional<PaymentStatus> ReadPaymentAnswer(const std::string& answer) {
  const std::optional<Json::Value> data = ReadEnvelope(answer);
  if (!data) return std::nullopt;
  const std::optional<std::int32_t> res = ReadInt32(*data, "res");
  if (!res) return std::nullopt;
  PaymentStatus status;
  status.res = *res;
  if (status.res == kOrderPaid && !ReadDownloadOffer(*data, status.download)) return std::nullopt;
  return status;
}

std::string PaymentCheckBody(const std::string& orderNumber) {
  Json::Value body = MakeIdentityBody(false);
  body["odr"] = orderNumber;
  return WriteBody(body);
}

void CheckPayment(const std::string& orderNumber) {
  std::string answer;
  if (!PostJson(ServiceUrl("/v1/cp"), PaymentCheckBody(orderNumber), answer)) return;
  const std::optional<PaymentStatus> status = ReadPaymentAnswer(answer);
  if (!status) return;
  // The page is looked at only now: an answer that comes after the player left the page is dropped.
  switch (status->res) {
    case kOrderPaid:
      SendWhilePageShown<MSG_PAYMENT_PAID>(PAGE_PAYMENT, status->download);
      break;
    case kOrderTimedOut:
      SendWhilePageShown<MSG_PAYMENT_TIMEOUT>(PAGE_PAYMENT);
      break;
    case kOrderFailed:
      SendWhilePageShown<MSG_PAYMENT_FAILED>(PAGE_PAYMENT);
      break;
    default:
      break;
  }
}

void StartPaymentCheck(const std::string& orderNumber) {
  platform::StartDetached([orderNumber] { CheckPayment(orderNumber); });
}

}  // namespace service
