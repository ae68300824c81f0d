/*
 * Checks the files the demo service makes and serves under /files/. Archives are unpacked in
 * memory with libarchive and compared entry by entry with the scenario. Free and paid answers are
 * followed to their download URLs, byte ranges must equal slices of the whole file, and names that
 * are not made files must get a 404 envelope. The installer script is run and must leave its
 * marker, and a throttled download must still arrive whole. Each test first calls StartWith and
 * then reads the expected values from scenario_.
 */
#include "RunningDemo.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <map>
#include <memory>

extern char** environ;

namespace demo_test {
namespace {

// Deleter so the libarchive reader is freed on every return from ReadArchive.
struct ReaderFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

// Entry name -> content, or the reason the bytes are not a readable archive.
struct ArchiveContents {
  std::string error;
  std::map<std::string, std::string> entries;
};

// Opens the bytes in memory with every format and filter enabled, then reads each entry's data in
// 8192-byte chunks. A failed open, an unreadable entry, or a header loop that stops on anything
// but ARCHIVE_EOF leaves a non-empty error. Callers compare that error with "".
ArchiveContents ReadArchive(const std::string& bytes) {
  ArchiveContents contents;
  std::unique_ptr<archive, ReaderFree> reader(archive_read_new());
  archive_read_support_format_all(reader.get());
  archive_read_support_filter_all(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    contents.error = archive_error_string(reader.get());
    return contents;
  }
  archive_entry* entry = nullptr;
  int result = ARCHIVE_OK;
  // Two entries with the same name keep only the later entry's data, because the map slot is
  // overwritten.
  while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname_utf8(entry);
    std::string data;
    char buffer[8192];
    la_ssize_t got = 0;
    while ((got = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) data.append(buffer, got);
    // got < 0 is a read error; a null name means libarchive could not give the path as UTF-8.
    if (got < 0 || name == nullptr) {
      contents.error = "entry cannot be read";
      return contents;
    }
    contents.entries[name] = data;
  }
  if (result != ARCHIVE_EOF) contents.error = archive_error_string(reader.get());
  return contents;
}

class DownloadFilesTest : public RunningDemo {
 protected:
  // Set once for the whole suite so libarchive can convert non-ASCII entry names to UTF-8.
  static void SetUpTestSuite() { std::setlocale(LC_CTYPE, "C.UTF-8"); }

  // `encodedName` goes into the URL unchanged, so callers must pass it already percent-encoded.
  HttpReply Fetch(const std::string& encodedName, const std::string& range = {}) {
    return Get(service_.BaseUrl() + "/files/" + encodedName, service_.CaFile(), range);
  }

  // The file a version's answer offers, fetched through the URL in that answer.
  HttpReply FetchOffered(int versionId, Json::Value& offer) {
    // Keeps only the data object of the /v1/cv envelope; its dlurl is the URL fetched next.
    offer = Envelope("/v1/cv", R"({"cp": 0, "versionid": )" + std::to_string(versionId) + "}")["data"];
    return Get(offer["dlurl"].asString(), service_.CaFile());
  }
};

TEST_F(DownloadFilesTest, ArchivesHoldTheScenarioEntries) {
  StartWith(TestScenario());
  for (const Json::Value& file : scenario_["files"]) {
    if (file["type"].asString() == "script") continue;
    const std::string name = file["name"].asString();
    SCOPED_TRACE(name);
    // With topFolder set, every entry sits under the file name minus its last extension (A.zip
    // gives "A/"), and that folder is itself expected as an entry of size 0.
    const std::string prefix = file["topFolder"].asBool() ? name.substr(0, name.rfind('.')) + "/" : "";
    std::map<std::string, std::size_t> expectedSizes;
    std::map<std::string, std::string> expectedTexts;
    if (!prefix.empty()) expectedSizes[prefix] = 0;
    for (const Json::Value& entry : file["entries"]) {
      const std::string path = prefix + entry["path"].asString();
      // Entries given as text are checked by size and content; all other entries only by the size
      // the scenario states.
      if (entry.isMember("text")) {
        expectedTexts[path] = entry["text"].asString();
        expectedSizes[path] = entry["text"].asString().size();
      } else {
        expectedSizes[path] = entry["size"].asUInt64();
      }
    }

    const HttpReply reply = Get(service_.BaseUrl() + "/files/" + name, service_.CaFile());
    ASSERT_TRUE(reply.delivered) << reply.error;
    EXPECT_EQ(reply.status, 200);
    const ArchiveContents contents = ReadArchive(reply.body);
    ASSERT_EQ(contents.error, "");
    std::map<std::string, std::size_t> sizes;
    for (const auto& [path, data] : contents.entries) sizes[path] = data.size();
    // Comparing the whole maps also fails on entries that are extra or missing, not only on wrong
    // sizes.
    EXPECT_EQ(sizes, expectedSizes);
    for (const auto& [path, text] : expectedTexts) EXPECT_EQ(contents.entries.at(path), text) << path;
  }
}

TEST_F(DownloadFilesTest, FreeVersionsOfferFilesOfTheAnnouncedLength) {
  StartWith(TestScenario());
  for (const Json::Value& version : scenario_["versions"]) {
    // Versions with an order are paid, and their /v1/cv answer carries no dlurl, so only free
    // versions are fetched here.
    if (version.isMember("order")) continue;
    SCOPED_TRACE(version["file"].asString());
    Json::Value offer;
    const HttpReply reply = FetchOffered(version["id"].asInt(), offer);
    ASSERT_TRUE(reply.delivered) << reply.error;
    EXPECT_EQ(offer["filename"], version["file"]);
    // The body must agree three ways: with the content-length header, with the size in the answer,
    // and with the made file under FilesFolder.
    EXPECT_EQ(reply.headers.at("content-length"), std::to_string(reply.body.size()));
    EXPECT_EQ(reply.body.size(), offer["size"].asUInt64());
    EXPECT_EQ(reply.body, ReadFile(service_.FilesFolder() + "/" + version["file"].asString()));
  }
}

TEST_F(DownloadFilesTest, PaidOrdersOfferTheirFile) {
  StartWith(TestScenario());
  // First asks /v1/cv for version 8 with cp 1; order Q8 is then polled through /v1/cp.
  ASSERT_EQ(Envelope("/v1/cv", R"({"cp": 1, "versionid": 8})")["code"].asString(), "200");
  Json::Value answer;
  ASSERT_TRUE(PollUntil(
      [&] {
        answer = Envelope("/v1/cp", R"({"odr": "Q8"})")["data"];
        // Polling stops on the first answer that is not pending (res 1); the check below requires
        // res 2, the answer that carries dlurl and size.
        return answer["res"].asInt() != 1;
      },
      std::chrono::seconds(30)));
  ASSERT_EQ(answer["res"].asInt(), 2);
  const HttpReply reply = Get(answer["dlurl"].asString(), service_.CaFile());
  ASSERT_TRUE(reply.delivered) << reply.error;
  EXPECT_EQ(reply.body.size(), answer["size"].asUInt64());
  EXPECT_EQ(ReadArchive(reply.body).error, "");
}

TEST_F(DownloadFilesTest, RangesAreServedFromTheSameBytes) {
  StartWith(TestScenario());
  const HttpReply whole = Fetch("Paid.7z");
  ASSERT_TRUE(whole.delivered) << whole.error;
  // At least 300 bytes, so the 100-299 case lies inside the file.
  ASSERT_GT(whole.body.size(), 300u);
  const std::string total = std::to_string(whole.body.size());
  const std::string last = std::to_string(whole.body.size() - 1);
  // Each case pairs a Range header with the slice it must return and the Content-Range it must
  // report; for a 1000-byte file, "200-" returns 800 bytes from offset 200 with "bytes
  // 200-999/1000".
  const struct {
    std::string range;
    std::size_t from;
    std::size_t count;
    std::string contentRange;
  } cases[] = {
      {"0-0", 0, 1, "bytes 0-0/" + total},
      {"100-299", 100, 200, "bytes 100-299/" + total},
      {"200-", 200, whole.body.size() - 200, "bytes 200-" + last + "/" + total},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const HttpReply part = Fetch("Paid.7z", c.range);
    ASSERT_TRUE(part.delivered) << part.error;
    // Every range request must get 206 Partial Content, not 200 with the whole file.
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.headers.at("content-range"), c.contentRange);
    EXPECT_EQ(part.body, whole.body.substr(c.from, c.count));
  }
}

TEST_F(DownloadFilesTest, OnlyTheMadeFilesAreServed) {
  StartWith(TestScenario());
  // The names cover a file never made, a near-miss name, ../ escapes both percent-encoded and
  // plain, a bare "..", an empty name, an embedded NUL and scenario.json.
  for (const char* name : {"Nope.zip", "Paid.7z.part", "..%2Fscenario.json", "%2E%2E%2Fport", "..", "",
                           "Paid.7z%00.txt", "scenario.json"}) {
    SCOPED_TRACE(name);
    const HttpReply reply = Fetch(name);
    ASSERT_TRUE(reply.delivered) << reply.error;
    EXPECT_EQ(reply.status, 404);
    // Refusals also come back as a JSON envelope whose code repeats the HTTP status.
    EXPECT_EQ(ParseJson(reply.body)["code"].asString(), "404") << reply.body;
  }
}

TEST_F(DownloadFilesTest, InstallerScriptWritesItsMarkerInItsWorkingFolder) {
  StartWith(TestScenario());
  const HttpReply reply = Fetch("Setup.sh");
  ASSERT_TRUE(reply.delivered) << reply.error;
  // The space in the folder name makes the script run from a path that needs quoting.
  const std::string folder = folder_ + "/download folder";
  std::filesystem::create_directories(folder);
  const std::string script = folder + "/Setup.sh";
  ASSERT_TRUE(WriteFile(script, reply.body));
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);

  // Started as the wizard starts it: in the download folder, and knowing itself only as /dev/fd/N.
  posix_spawn_file_actions_t actions;
  ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
  // The chdir file action runs only the child in the download folder; the test's own working
  // directory stays the same.
  ASSERT_EQ(posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()), 0);
  const int fd = open(script.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // With /dev/fd/N as its only name, the script has no path to its own file, so its marker can
  // only land in the working directory.
  const std::string self = "/dev/fd/" + std::to_string(fd);
  char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>(self.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child already inherited the descriptor when it was spawned, so the parent's copy can be
  // closed here.
  close(fd);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The marker name comes from the third file entry of the scenario.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + scenario_["files"][2]["marker"].asString()));
}

TEST_F(DownloadFilesTest, ThrottledDownloadsStillDeliverEveryByte) {
  Json::Value scenario = TestScenario();
  // 400000 bytes per second keeps the throttle in play while the whole fetch stays short.
  scenario["bytesPerSecond"] = 400000;
  StartWith(scenario);
  const HttpReply whole = Fetch("%E4%BD%93%E9%AA%8CFree.zip");
  ASSERT_TRUE(whole.delivered) << whole.error;
  EXPECT_EQ(whole.headers.at("content-length"), std::to_string(whole.body.size()));
  EXPECT_EQ(whole.body, ReadFile(service_.FilesFolder() + "/体验Free.zip"));
  // A range fetched through the throttle must still come from the same bytes: "10-19" is 10 bytes
  // starting at offset 10.
  const HttpReply part = Fetch("%E4%BD%93%E9%AA%8CFree.zip", "10-19");
  ASSERT_TRUE(part.delivered) << part.error;
  EXPECT_EQ(part.body, whole.body.substr(10, 10));
}

}  // namespace
}  // namespace demo_test
