#include <gtest/gtest.h>

#include "service/Endpoint.h"
#include "service/RunReport.h"
#include "support/LoopbackServer.h"

namespace {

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
