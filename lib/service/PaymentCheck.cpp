/*
 * Checks an order's payment with the service. PaymentCheckBody builds the request, PostJson sends
 * it, ReadPaymentAnswer checks the envelope and the state, and CheckPayment turns the three
 * decided states into messages for the main window. StartPaymentCheck runs this through
 * StartQuietWorker with copies of the order number and the StillWanted test, so the caller's
 * objects may go before the answer arrives.
 */
#include "service/PaymentCheck.h"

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
  // A paid answer whose download offer cannot be read fails as a whole, so no paid message is ever
  // sent without an offer.
  if (status.res == kOrderPaid && !ReadDownloadOffer(*data, status.download)) return std::nullopt;
  return status;
}

std::string PaymentCheckBody(const std::string& orderNumber) {
  Json::Value body = MakeIdentityBody(false);
  body["odr"] = orderNumber;
  return WriteBody(body);
}

void CheckPayment(const std::string& orderNumber, const StillWanted& wanted) {
  std::string answer;
  if (!PostJson(ServiceUrl("/v1/cp"), PaymentCheckBody(orderNumber), answer)) return;
  const std::optional<PaymentStatus> status = ReadPaymentAnswer(answer);
  if (!status) return;
  // Asked only now: an answer that comes after the player left the page is dropped.
  switch (status->res) {
    case kOrderPaid:
      SendWhileWanted<MSG_PAYMENT_PAID>(wanted, status->download);
      break;
    case kOrderTimedOut:
      SendWhileWanted<MSG_PAYMENT_TIMEOUT>(wanted);
      break;
    case kOrderFailed:
      SendWhileWanted<MSG_PAYMENT_FAILED>(wanted);
      break;
    default:
      break;
  }
}

bool StartPaymentCheck(const std::string& orderNumber, StillWanted wanted) {
  return StartQuietWorker([orderNumber, wanted = std::move(wanted)] { CheckPayment(orderNumber, wanted); });
}

}  // namespace service
