/*
 * Serves HTTP on the loopback address with one acceptor thread and one worker thread per
 * connection. A worker reads a single request head, records it, looks up the handler by path and
 * runs it. m_mutex guards the routes, the recorded requests and the open descriptors, but is not
 * held while a handler runs, so a slow one does not block the others. Waiting loops poll with
 * short timeouts to notice m_stopping, and the destructor relies on that to join the threads.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace peekshot::test {

namespace {

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Port 0 lets the system choose a free port, which getsockname then reads back. On failure the
// result is -1 and *port is left untouched.
int listenOn(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

// The socket may take only part of the data, so p and size advance by what was accepted. Polling
// for 100 ms at a time keeps a client that stops reading from holding up the server's end.
bool LoopbackServer::Connection::send(const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    if (m_stopping) return false;
    pollfd pfd{m_fd, POLLOUT, 0};
    if (poll(&pfd, 1, 100) <= 0) continue;
    if (pfd.revents & (POLLERR | POLLHUP)) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could end
    // the whole test process.
    ssize_t n = ::send(m_fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool LoopbackServer::Connection::send(const std::string& bytes) {
  return send(bytes.data(), bytes.size());
}

void LoopbackServer::Connection::respond(int status, const std::string& contentType,
                                         const std::string& body) {
  send("HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
       "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
       "\r\nConnection: close\r\n\r\n");
  send(body);
}

void LoopbackServer::Connection::redirect(const std::string& location) {
  send("HTTP/1.1 302 Found\r\nLocation: " + location +
       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

void LoopbackServer::Connection::waitClosed(double maxSeconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  char buffer[256];
  while (!m_stopping && std::chrono::steady_clock::now() < end) {
    pollfd pfd{m_fd, POLLIN, 0};
    if (poll(&pfd, 1, 50) <= 0) continue;
    // Bytes from the client are read and dropped; 0 means it has closed, a negative result that
    // the connection failed.
    if (recv(m_fd, buffer, sizeof buffer, 0) <= 0) return;
  }
}

// When no socket can be opened, no thread starts and the port stays 0.
LoopbackServer::LoopbackServer() {
  m_listen = listenOn(&m_port);
  if (m_listen >= 0) m_acceptor = std::thread([this] { acceptLoop(); });
}

// The acceptor is joined first, so that m_open and m_workers can no longer grow while they are
// walked below.
LoopbackServer::~LoopbackServer() {
  m_stopping = true;
  if (m_listen >= 0) shutdown(m_listen, SHUT_RDWR);
  if (m_acceptor.joinable()) m_acceptor.join();
  {
    std::lock_guard lock(m_mutex);
    // Only shut down, not closed: this wakes a worker blocked on the socket, and the worker closes
    // its own descriptor.
    for (int fd : m_open) shutdown(fd, SHUT_RDWR);
  }
  // Joined without the lock, since each worker takes it in serve to remove its descriptor; holding
  // it here would deadlock.
  for (auto& w : m_workers) w.join();
  if (m_listen >= 0) close(m_listen);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(m_mutex);
  m_routes[path] = std::move(handler);
}

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::vector<std::string> LoopbackServer::heads() const {
  std::lock_guard lock(m_mutex);
  return m_heads;
}

void LoopbackServer::acceptLoop() {
  while (!m_stopping) {
    pollfd pfd{m_listen, POLLIN, 0};
    if (poll(&pfd, 1, 50) <= 0) continue;
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(m_mutex);
    m_open.push_back(fd);
    m_workers.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackServer::serve(int fd) {
  std::string head;
  char buffer[4096];
  // A head may arrive in several pieces. Reading stops at the blank line, at 64 KB, when the
  // client closes or when the server stops.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !m_stopping) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 50) <= 0) continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<size_t>(n));
    // A TLS hello (a client speaking https to this plain server) never ends a head: answer
    // it with plain HTTP at once, as a misconfigured server would.
    if (head[0] == '\x16') break;
  }
  // For "GET /case?x=1 HTTP/1.1" the spaces are at 3 and 13, which gives "/case?x=1". A head
  // without two spaces leaves the path empty.
  std::string path;
  size_t sp1 = head.find(' ');
  size_t sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
  if (sp2 != std::string::npos) path = head.substr(sp1 + 1, sp2 - sp1 - 1);
  Handler handler;
  {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(path);
    m_heads.push_back(head);
    // The query is cut off for the lookup only, so "/case?x=1" finds the route "/case" while
    // m_requests keeps the full text.
    std::string route = path.substr(0, path.find('?'));
    auto it = m_routes.find(route);
    if (it != m_routes.end()) handler = it->second;
  }
  Connection connection(fd, m_stopping);
  if (handler)
    handler(connection);
  else
    connection.respond(404, "text/plain", "no such path");
  {
    // Removing and closing under one lock keeps the destructor from shutting down a number that
    // the system has already given to something else.
    std::lock_guard lock(m_mutex);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), fd), m_open.end());
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }
}

int refusedPort() {
  // Bound but never listened on: the port is ours, so nothing else takes it, and a
  // connection to it is refused.
  static int port = [] {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The descriptor stays open for the life of the process, because closing it would give the
    // port up. Later calls return the same number.
    return static_cast<int>(ntohs(addr.sin_port));
  }();
  return port;
}

}  // namespace peekshot::test
