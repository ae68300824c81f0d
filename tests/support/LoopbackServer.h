#pragma once

#include "LoopbackCertificates.h"
#include "support/TempFolder.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace support {

// What the server received, exactly as it arrived.
struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;

  // The first value of a header, empty when it was not sent.
  std::string Header(const std::string& name) const;
};

// One answer of the server.
struct Reply {
  int status = 200;
  std::string body;
  // With a charset the server never compresses on its own, so the bytes sent are exactly `body`.
  std::string contentType = "application/json; charset=utf-8";
  std::string contentEncoding;  // set when `body` is already encoded
  std::string location;         // where a redirect points
  bool stall = false;           // send nothing at all until the server is stopped
  // Streamed bodies, as a download server sends files: `chunked` sends no length at all; an
  // `announcedLength` is sent as the Content-Length whatever the body's size: a longer body still goes
  // out whole, a shorter one is followed by silence until the server is stopped.
  bool chunked = false;
  std::optional<std::size_t> announcedLength;
  // The connection is closed after this many bytes of the body, as by a server that goes away mid-answer.
  std::optional<std::size_t> dropAfter;

  static Reply Json(std::string body, int status = 200);
  static Reply Gzip(const std::string& body);
  static Reply Deflate(const std::string& body);
  static Reply Redirect(std::string location, int status = 302);
  static Reply Stall();
  // A file's bytes, streamed under their own length.
  static Reply File(std::string body);
};

using Handler = std::function<Reply(const ReceivedRequest&)>;

enum class Scheme { Https, Http };

// A real HTTP server on 127.0.0.1 at a free port, running on its own threads from construction to
// destruction. The HTTPS form presents a certificate for `certificateNames` (127.0.0.1 and localhost
// unless a test names others) signed by an authority made for this server alone (CaFile()). Every request is
// recorded; each path answers as the test says, any other path with 404 and an empty body. GET and POST are
// both answered, as a redirect may turn one into the other.
class LoopbackServer {
 public:
  explicit LoopbackServer(Scheme scheme = Scheme::Https,
                          const std::string& certificateNames = tls::kLoopbackNames);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // False when the certificates, the socket or the listening thread could not be set up.
  bool IsRunning() const;
  int port() const { return port_; }
  std::string HostAndPort() const;                       // "127.0.0.1:<port>"
  std::string Url(std::string_view path) const;          // "https://127.0.0.1:<port>" + path
  const std::string& CaFile() const { return caFile_; }  // empty for plain HTTP

  // The same reply to every request for `path`.
  void Answer(const std::string& path, Reply reply);
  // The replies in turn, the last one repeated once they run out.
  void AnswerInTurn(const std::string& path, std::vector<Reply> replies);
  // Handlers run on the server's threads, several at once when requests overlap, and without a lock of
  // the server, so a handler may wait for the test.
  void Handle(const std::string& path, Handler handler);

  std::vector<ReceivedRequest> Requests() const;
  std::vector<ReceivedRequest> RequestsTo(const std::string& path) const;

  // Polls until `count` requests for `path` have arrived; false when `timeout` passes first.
  bool WaitForRequests(const std::string& path, std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  void Dispatch(const httplib::Request& request, httplib::Response& response);
  void WaitWhileStalled();
  void Stream(Reply reply, httplib::Response& response);

  Scheme scheme_;
  TempFolder folder_;
  std::string caFile_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = -1;
  bool running_ = false;

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, Handler> handlers_;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace support
