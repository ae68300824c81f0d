#include <gtest/gtest.h>

#include "service/BodyWriter.h"
#include "service/Endpoint.h"
#include "service/Identity.h"
#include "service/RunReport.h"
#include "support/LoopbackServer.h"

namespace {

TEST(RunReportTest, IdentityWithTheGameArrivesAtTheReportPath) {
  support::LoopbackServer server;
  ASSERT_TRUE(server.IsRunning());
  server.Answer("/v1/rp", support::Reply::Json(R"({"code":"200"})"));
  service::SetServiceEndpoint(server.HostAndPort(), server.CaFile());
  service::SendRunReport();
  const auto requests = server.RequestsTo("/v1/rp");
  ASSERT_EQ(requests.size(), 1u);
  // The identity is computed when the report is sent; on one machine it reads the same twice.
  EXPECT_EQ(requests[0].body, service::WriteBody(service::MakeIdentityBody(true)));
  EXPECT_NE(requests[0].body.find("\"gameid\" : 1"), std::string::npos);
}

TEST(RunReportTest, UnreachableServiceEndsTheReportQuietly) {
  support::LoopbackServer server;
  ASSERT_TRUE(server.IsRunning());
  // Another authority's certificate: the report is refused by verification and nothing arrives.
  support::LoopbackServer other;
  service::SetServiceEndpoint(server.HostAndPort(), other.CaFile());
  service::SendRunReport();
  EXPECT_TRUE(server.RequestsTo("/v1/rp").empty());
}

}  // namespace
