/*
 * Sends the identity with gameid to "/v1/rp" once and ignores any answer or failure.
 */
#include "service/RunReport.h"

#include "service/BodyWriter.h"
#include "service/Endpoint.h"
#include "service/Identity.h"
#include "service/Transport.h"

namespace service {

void SendRunReport() {
  PostJsonNoReply(ServiceUrl("/v1/rp"), WriteBody(MakeIdentityBody(true)));
}

}  // namespace service
