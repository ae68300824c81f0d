/*
 * Posts a freshly built identity body to the service's "/v1/bug" endpoint, ignoring any reply,
 * within kReportTimeLimit.
 */
#include "crash/CrashReport.h"

#include "service/BodyWriter.h"
#include "service/Endpoint.h"
#include "service/Identity.h"
#include "service/Transport.h"

namespace crash {

void SendCrashReport() {
  service::PostJsonNoReply(service::ServiceUrl("/v1/bug"),
                           service::WriteBody(service::MakeIdentityBody(true)), kReportTimeLimit);
}

}  // namespace crash
