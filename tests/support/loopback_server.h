#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peekshot::test {

// A small HTTP/1.1 server on 127.0.0.1 (a port of the system's choosing) for tests of the
// download client: every path answers as its handler says, from a thread of its own per
// connection, including the hostile ways (never answering, dripping, sending forever).
// One request per connection; the server closes after the handler returns.
class LoopbackServer {
 public:
  // One accepted connection, seen by a handler.
  class Connection {
   public:
    Connection(int fd, const std::atomic<bool>& stopping) : m_fd(fd), m_stopping(stopping) {}
    // False once the client has gone or the server stops.
    bool send(const std::string& bytes);
    bool send(const void* data, size_t size);
    // Headers and body of a complete answer.
    void respond(int status, const std::string& contentType, const std::string& body);
    void redirect(const std::string& location);
    // Waits until the client closes the connection (or the server stops), at most this long.
    void waitClosed(double maxSeconds);
    bool stopping() const { return m_stopping; }

   private:
    int m_fd;
    const std::atomic<bool>& m_stopping;
  };
  using Handler = std::function<void(Connection&)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return m_port; }
  std::string url(const std::string& path) const;
  // Main thread, before requests for the path are made.
  void route(const std::string& path, Handler handler);
  // Requests seen so far, by path (the query kept), and their whole heads.
  std::vector<std::string> requests() const;
  std::vector<std::string> heads() const;

 private:
  void acceptLoop();
  void serve(int fd);

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  mutable std::mutex m_mutex;
  std::map<std::string, Handler> m_routes;
  std::vector<std::string> m_requests;
  std::vector<std::string> m_heads;
  std::vector<int> m_open;
  std::vector<std::thread> m_workers;
  std::thread m_acceptor;
};

// A port on 127.0.0.1 on which nothing listens (connections are refused).
int refusedPort();

}  // namespace peekshot::test
