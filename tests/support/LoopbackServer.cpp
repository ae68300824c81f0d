#include "support/LoopbackServer.h"

#include <atomic>

#include "LoopbackCertificates.h"
#include "polling/PollUntil.h"
#include "support/Compression.h"

#include <csignal>

namespace support {
namespace {

// Streamed bodies go out in pieces of this size.
constexpr std::size_t kStreamPiece = 64 * 1024;

// The server's own waits check every 2 ms: a test's request count changes fast.
constexpr std::chrono::milliseconds kPollPause(2);

}  // namespace

std::string ReceivedRequest::Header(const std::string& name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

Reply Reply::Json(std::string body, int status) {
  Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

Reply Reply::Gzip(const std::string& body) {
  Reply reply = Json(GzipCompress(body));
  reply.contentEncoding = "gzip";
  return reply;
}

Reply Reply::Deflate(const std::string& body) {
  Reply reply = Json(DeflateCompress(body));
  reply.contentEncoding = "deflate";
  return reply;
}

Reply Reply::Redirect(std::string location, int status) {
  Reply reply;
  reply.status = status;
  reply.location = std::move(location);
  return reply;
}

Reply Reply::Stall() {
  Reply reply;
  reply.stall = true;
  return reply;
}

Reply Reply::File(std::string body) {
  Reply reply;
  reply.contentType = "application/octet-stream";
  reply.announcedLength = body.size();
  reply.body = std::move(body);
  return reply;
}

// Every early return leaves running_ false and no thread started, which the destructor detects
// through thread_.joinable().
LoopbackServer::LoopbackServer(Scheme scheme, const std::string& certificateNames) : scheme_(scheme) {
  // A client that gives up leaves the server writing to a closed socket; that must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  if (scheme_ == Scheme::Https) {
    // Without a temporary folder there is nowhere to write the certificates, so server_ stays
    // null.
    if (folder_.path().empty()) return;
    const auto certificates = tls::MakeLoopbackCertificates(folder_.path().string(), certificateNames);
    if (!certificates) return;
    caFile_ = certificates->caCertFile;
    server_ = std::make_unique<httplib::SSLServer>(certificates->serverCertFile.c_str(),
                                                   certificates->serverKeyFile.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // An SSL server whose certificate or key did not load reports itself invalid.
  if (!server_->is_valid()) return;
  const auto dispatch = [this](const httplib::Request& request, httplib::Response& response) {
    Dispatch(request, response);
  };
  server_->Post(".*", dispatch);
  server_->Get(".*", dispatch);
  // Binding first makes port_ known before the thread runs, and a result of 0 or below means the
  // bind failed.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return;
  thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
  running_ = polling::PollUntil([server = server_.get()] { return server->is_running(); },
                                std::chrono::seconds(10), kPollPause);
}

LoopbackServer::~LoopbackServer() {
  {
    // Stalled replies are released before stop(), so no handler is still waiting on stopping_
    // while the server shuts down and its thread is joined.
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  if (thread_.joinable()) {
    // The listening loop must have started, or stop() would find nothing to stop and the join would hang.
    polling::PollUntil([server = server_.get()] { return server->is_running(); }, std::chrono::seconds(10),
                       kPollPause);
    server_->stop();
    thread_.join();
  }
}

bool LoopbackServer::IsRunning() const {
  return running_;
}

std::string LoopbackServer::HostAndPort() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::Url(std::string_view path) const {
  std::string url = scheme_ == Scheme::Https ? "https://" : "http://";
  url += HostAndPort();
  url += path;
  return url;
}

void LoopbackServer::Answer(const std::string& path, Reply reply) {
  Handle(path, [reply = std::move(reply)](const ReceivedRequest&) { return reply; });
}

void LoopbackServer::AnswerInTurn(const std::string& path, std::vector<Reply> replies) {
  // The counter is shared and atomic because handlers run on several server threads at once. With
  // 3 replies, the fifth request gets fetch_add 4, which is clamped to index 2.
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  Handle(path, [replies = std::move(replies), next](const ReceivedRequest&) {
    // An empty list answers like an unknown path.
    if (replies.empty()) return Reply::Json("", 404);
    return replies[std::min(next->fetch_add(1), replies.size() - 1)];
  });
}

void LoopbackServer::Handle(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Keys are exact paths, not patterns, and a second call for the same path replaces the first
  // handler.
  handlers_[path] = std::move(handler);
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<ReceivedRequest> LoopbackServer::RequestsTo(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<ReceivedRequest> matching;
  for (const ReceivedRequest& request : requests_) {
    if (request.path == path) matching.push_back(request);
  }
  return matching;
}

bool LoopbackServer::WaitForRequests(const std::string& path, std::size_t count,
                                     std::chrono::milliseconds timeout) const {
  // Each poll copies the matching requests under the lock, and a count of 0 holds at once.
  return polling::PollUntil([&] { return RequestsTo(path).size() >= count; }, timeout, kPollPause);
}

void LoopbackServer::Dispatch(const httplib::Request& request, httplib::Response& response) {
  ReceivedRequest received{request.method, request.path, request.body, request.headers};
  Reply reply = Reply::Json("", 404);
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // The request is recorded before its handler runs, so WaitForRequests also counts requests
    // whose handler is still waiting.
    requests_.push_back(received);
    const auto found = handlers_.find(request.path);
    if (found != handlers_.end()) handler = found->second;
  }
  // Outside the lock: a handler may wait (for the test to let it answer) while the test reads requests.
  if (handler) reply = handler(received);
  // Returning leaves the response unset, and the server thread stays blocked until the destructor
  // runs.
  if (reply.stall) {
    WaitWhileStalled();
    return;
  }
  response.status = reply.status;
  if (!reply.location.empty()) response.set_header("Location", reply.location);
  if (!reply.contentEncoding.empty()) response.set_header("Content-Encoding", reply.contentEncoding);
  // An optional tests true whenever it holds a value, so an announced length of 0 or a drop after
  // 0 bytes still streams.
  if (reply.chunked || reply.announcedLength || reply.dropAfter) {
    Stream(std::move(reply), response);
  } else {
    response.set_content(reply.body, reply.contentType.c_str());
  }
}

void LoopbackServer::Stream(Reply reply, httplib::Response& response) {
  // The body is shared because the provider lambdas are copied and called after Stream has
  // returned.
  auto body = std::make_shared<const std::string>(std::move(reply.body));
  // A provider that fails makes the server close the connection.
  const bool drop = reply.dropAfter.has_value();
  // For a 102400-byte body, dropAfter 70000 gives end 70000, while dropAfter 200000 gives end
  // 102400.
  const std::size_t end = std::min(body->size(), reply.dropAfter.value_or(body->size()));
  if (reply.chunked) {
    response.set_chunked_content_provider(
        reply.contentType, [body, end, drop](std::size_t sent, httplib::DataSink& sink) {
          // At most 64 KiB goes out per call. At end, a drop returns false and closes the
          // connection without the final chunk, otherwise done() ends the body.
          if (sent >= end) {
            if (drop) return false;
            sink.done();
            return true;
          }
          return sink.write(body->data() + sent, std::min(kStreamPiece, end - sent));
        });
    return;
  }
  response.set_content_provider(
      reply.announcedLength.value_or(body->size()), reply.contentType,
      [this, body, end, drop](std::size_t sent, std::size_t, httplib::DataSink& sink) {
        // The rest goes out at once, even beyond the announced length.
        if (sent < end) return sink.write(body->data() + sent, end - sent);
        // This is reached only while httplib still expects bytes, that is, when the announced
        // length exceeds end. Without a drop the connection stays silent until the destructor
        // runs, then fails.
        if (!drop) WaitWhileStalled();
        return false;
      });
}

void LoopbackServer::WaitWhileStalled() {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wakeups and a destructor that already ran before the wait began.
  stopping_.wait(lock, [this] { return stopped_; });
}

}  // namespace support
