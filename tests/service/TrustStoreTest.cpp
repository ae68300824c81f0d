/*
 * Checks which certificate store FindTrustStore picks beneath a given root. Each Layout builds its
 * files and folders in a fresh temp folder and passes its overrides. The result is compared with
 * the expected store after the root is prefixed to its path. In these layouts, a non-empty bundle
 * file wins over a folder of the same place, files are tried in a fixed order, and an empty file
 * is not a store. A file override or a folder override comes before the known places, and
 * overrides that do not exist are skipped. Only an empty folder gives nullopt.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "service/TrustStore.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  const char* name;
  // A ":empty" suffix makes the file empty; see the loops in the test.
  std::vector<std::string> files;    // PEM files made beneath the root
  // A ":empty" suffix leaves the folder with no certificate in it.
  std::vector<std::string> folders;  // folders made beneath the root, each with one hashed certificate
  // File path first, then folder path; they are given as absolute paths but found beneath the
  // root, as in "/opt/own.pem" giving root/opt/own.pem.
  service::TrustStoreOverrides overrides;
  // The bool is true for folders and false for files.
  std::optional<service::TrustStore> expected;  // relative to the root
};

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The parent folders are created first, so a file path can be nested as deep as needed.
  std::ofstream(path) << text;
}

TEST(TrustStoreTest, TheFirstStoreOfTheKnownPlacesIsFound) {
  // The same PEM text is written into every non-empty file and every folder's certificate.
  const std::string pem = "-----BEGIN CERTIFICATE-----\nMA==\n-----END CERTIFICATE-----\n";
  const std::vector<Layout> layouts = {
      {"Debian",
       {"etc/ssl/certs/ca-certificates.crt"},
       {"etc/ssl/certs"},
       {},
       service::TrustStore{"etc/ssl/certs/ca-certificates.crt", false}},
      {"Fedora file only",
       {"etc/pki/tls/certs/ca-bundle.crt"},
       {},
       {},
       service::TrustStore{"etc/pki/tls/certs/ca-bundle.crt", false}},
      {"openSUSE before Alpine",
       {"etc/ssl/cert.pem", "etc/ssl/ca-bundle.pem"},
       {},
       {},
       service::TrustStore{"etc/ssl/ca-bundle.pem", false}},
      {"a folder only", {}, {"etc/pki/tls/certs"}, {}, service::TrustStore{"etc/pki/tls/certs", true}},
      {"an empty file is no store",
       {"etc/ssl/certs/ca-certificates.crt:empty", "etc/pki/tls/certs/ca-bundle.crt:empty"},
       {"etc/pki/tls/certs"},
       {},
       service::TrustStore{"etc/ssl/certs", true}},
      {"SSL_CERT_FILE first",
       {"etc/ssl/cert.pem", "opt/own.pem"},
       {},
       {"/opt/own.pem", ""},
       service::TrustStore{"opt/own.pem", false}},
      {"SSL_CERT_DIR before the files",
       {"etc/ssl/cert.pem"},
       {"opt/certs"},
       {"", "/opt/certs"},
       service::TrustStore{"opt/certs", true}},
      {"an override that is not there",
       {"etc/ssl/cert.pem"},
       {},
       {"/opt/missing.pem", "/opt/missing"},
       service::TrustStore{"etc/ssl/cert.pem", false}},
      {"none", {}, {"etc/ssl/empty:empty"}, {}, std::nullopt},
  };
  for (const Layout& layout : layouts) {
    // Each layout gets a fresh root, so no layout sees another's files.
    support::TempFolder root;
    ASSERT_FALSE(root.path().empty());
    for (std::string file : layout.files) {
      const bool empty = file.ends_with(":empty");
      // ":empty" is six characters, so resize removes exactly the suffix.
      if (empty) file.resize(file.size() - 6);
      WriteFile(root.path() / file, empty ? "" : pem);
    }
    for (std::string folder : layout.folders) {
      const bool empty = folder.ends_with(":empty");
      if (empty) folder.resize(folder.size() - 6);
      fs::create_directories(root.path() / folder);
      // The certificate in a folder is named in the hashed form <hash>.0 that certificate folders
      // use.
      if (!empty) WriteFile(root.path() / folder / "0a1b2c3d.0", pem);
    }
    std::optional<service::TrustStore> expected = layout.expected;
    // Expected paths are written relative to the root, so the root is prefixed before comparing.
    if (expected) expected->path = (root.path() / expected->path).string();
    // The layout's name is streamed so a failing case can be told apart.
    EXPECT_EQ(service::FindTrustStore(root.path(), layout.overrides), expected) << layout.name;
  }
}

}  // namespace
