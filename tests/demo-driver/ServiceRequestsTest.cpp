// Each walk counts only the requests of its own wizard: the counts start where the log stood when that
// wizard started, whatever earlier walks left in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServiceRequests.h"
#include "support/TempFolder.h"

namespace demodriver {
namespace {

void Append(const std::filesystem::path& log, const std::string& path) {
  std::ofstream(log, std::ios::app) << R"({"path":")" + path + R"(","body":"{}"})" + "\n";
}

TEST(ServiceRequestsTest, CountsFromWhereTheLogStood) {
  const support::TempFolder temp;
  const std::filesystem::path log = temp.path() / "requests.jsonl";
  const ServiceRequests requests(log);
  EXPECT_EQ(requests.Count("/v1/cv"), 0);
  for (const char* path : {"/v1/all", "/v1/cv", "/v1/cp", "/v1/rp"}) Append(log, path);
  const std::size_t baseline = requests.All().size();
  EXPECT_EQ(baseline, 4u);
  EXPECT_EQ(requests.Count("/v1/cv", baseline), 0);
  for (const char* path : {"/v1/all", "/v1/cv", "/v1/cv"}) Append(log, path);
  struct Case {
    const char* path;
    int all;
    int sinceBaseline;
  };
  for (const Case& c :
       {Case{"/v1/all", 2, 1}, Case{"/v1/cv", 3, 2}, Case{"/v1/cp", 1, 0}, Case{"/v1/bug", 0, 0}}) {
    EXPECT_EQ(requests.Count(c.path), c.all) << c.path;
    EXPECT_EQ(requests.Count(c.path, baseline), c.sinceBaseline) << c.path;
  }
  EXPECT_EQ(requests.Count("/v1/cv", 100), 0);
}

}  // namespace
}  // namespace demodriver
