// tarvolin-server: the online leaderboard's HTTP API (/api/v1) on cpp-httplib and PostgreSQL.
// Takes replays as they are, queues them for the workers (tarvolin-verify), serves their status,
// their files and the boards, and, when given the web bundle, the game's page.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <string>
#include <thread>

#include "server/rate_limit.h"
#include "server/store.h"

namespace {

constexpr auto ReadTimeout = std::chrono::seconds(5);
constexpr auto WriteTimeout = std::chrono::seconds(5);
constexpr auto KeepAliveTimeout = std::chrono::seconds(5);
// a connection kept alive longer is closed after its next answer, so no client keeps a thread
constexpr auto ConnectionLifetime = std::chrono::seconds(60);
// a client's connection serves this many requests before it must connect again
constexpr std::size_t KeepAliveRequests = 10'000;
// connections the kernel holds for the server before it answers them: cpp-httplib listens with
// a queue of 5, and a full queue drops the client's SYN, which comes again only a second later
constexpr int ListenBacklog = 1024;

struct TOptions {
  std::string Database;
  std::string Bind = "127.0.0.1";
  int Port = 8080;
  // each connection holds a thread while it is kept alive; each thread holds a database connection
  int Threads = 64;
  // seconds a request has for its head and body from its first byte, and an answer for leaving
  double RequestDeadline = 10;
  // connections one address may have served at once; -1: a quarter of the threads, 0: no limit
  int ConnectionsPerAddress = -1;
  std::filesystem::path Migrations = TARVOLIN_MIGRATIONS_DIR;
  std::filesystem::path Site;
  // requests a minute per address and per install token; 0 turns a limit off
  double SubmitsPerAddress = 30;
  double SubmitsPerToken = 10;
  double ReadsPerAddress = 6000;
  double BoardCacheSeconds = 1;
};

void PrintUsage() {
  std::cerr << "usage: tarvolin-server --db CONNINFO [--bind ADDRESS] [--port PORT] [--threads N]\n"
               "                       [--migrations DIR] [--site DIR]\n"
               "                       [--submit-rate N] [--token-rate N] [--read-rate N]\n"
               "                       [--board-cache SECONDS] [--request-deadline SECONDS]\n"
               "                       [--address-connections N] [--migrate-only]\n"
               "  --site         serve this folder (the web bundle) at /\n"
               "  --submit-rate  submissions a minute per address (0: no limit)\n"
               "  --token-rate   submissions a minute per install token (0: no limit)\n"
               "  --read-rate    reads a minute per address (0: no limit)\n"
               "  --board-cache  seconds a board page is answered from memory (0: never)\n"
               "  --request-deadline  seconds for a request to arrive whole, and for its answer\n"
               "                 to leave (10)\n"
               "  --address-connections  connections one address has served at once (a quarter\n"
               "                 of --threads; 0: no limit)\n"
               "  --migrate-only apply the migrations and end\n";
}

bool ParseOptions(int argc, char** argv, TOptions& options, bool& migrateOnly) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--db" && hasValue) {
      options.Database = argv[++i];
    } else if (option == "--bind" && hasValue) {
      options.Bind = argv[++i];
    } else if (option == "--port" && hasValue) {
      options.Port = std::atoi(argv[++i]);
    } else if (option == "--threads" && hasValue) {
      options.Threads = std::atoi(argv[++i]);
    } else if (option == "--migrations" && hasValue) {
      options.Migrations = argv[++i];
    } else if (option == "--site" && hasValue) {
      options.Site = argv[++i];
    } else if (option == "--submit-rate" && hasValue) {
      options.SubmitsPerAddress = std::atof(argv[++i]);
    } else if (option == "--token-rate" && hasValue) {
      options.SubmitsPerToken = std::atof(argv[++i]);
    } else if (option == "--read-rate" && hasValue) {
      options.ReadsPerAddress = std::atof(argv[++i]);
    } else if (option == "--board-cache" && hasValue) {
      options.BoardCacheSeconds = std::atof(argv[++i]);
    } else if (option == "--request-deadline" && hasValue) {
      options.RequestDeadline = std::atof(argv[++i]);
    } else if (option == "--address-connections" && hasValue) {
      options.ConnectionsPerAddress = std::atoi(argv[++i]);
    } else if (option == "--migrate-only") {
      migrateOnly = true;
    } else {
      std::cerr << "tarvolin-server: unknown option " << option << "\n";
      return false;
    }
  }
  if (options.ConnectionsPerAddress < 0) options.ConnectionsPerAddress = (options.Threads + 3) / 4;
  return !options.Database.empty() && options.Port > 0 && options.Port < 65536 &&
         options.Threads > 0 && options.RequestDeadline > 0;
}

const TOptions* Options = nullptr;

// Board pages as last answered, kept for a second: at thousands of reads a second the database
// sees one query per page and second, and a board is at most a second behind. When a page grows
// old, one request asks the database again while the others still get the old page, so the
// reads never all wait on the database at once.
class TPageCache {
 public:
  static constexpr std::size_t MaxPages = 10'000;
  // an old page is answered while its refresh runs, but never one older than this
  static constexpr double StaleLimit = 10.0;
  explicit TPageCache(double keepSeconds) : KeepSeconds(keepSeconds) {}

  // The page to answer with, or nullopt when this request is to ask the database and Keep it.
  std::optional<std::string> Find(const std::string& key, double now) {
    if (KeepSeconds <= 0) return std::nullopt;
    const std::lock_guard guard(Lock);
    const auto found = Pages.find(key);
    if (found == Pages.end()) return std::nullopt;
    TPage& page = found->second;
    const double age = now - page.Made;
    if (age <= KeepSeconds) return page.Text;
    if (page.Refreshing && age <= StaleLimit) return page.Text;
    page.Refreshing = true;
    return std::nullopt;
  }
  void Keep(const std::string& key, std::string text, double now) {
    if (KeepSeconds <= 0) return;
    const std::lock_guard guard(Lock);
    if (Pages.size() >= MaxPages) Pages.clear();
    Pages[key] = {now, std::move(text), false};
  }
  // The refresh failed: the next request tries again.
  void Forget(const std::string& key) {
    const std::lock_guard guard(Lock);
    Pages.erase(key);
  }

 private:
  struct TPage {
    double Made = 0;
    std::string Text;
    bool Refreshing = false;
  };
  double KeepSeconds;
  std::mutex Lock;
  std::unordered_map<std::string, TPage> Pages;
};

// Each of the server's threads keeps one connection, made again when the database went away.
thread_local std::unique_ptr<pqxx::connection> ThreadConnection;

pqxx::connection& Connection() {
  if (!ThreadConnection || !ThreadConnection->is_open()) {
    ThreadConnection.reset();
    ThreadConnection = std::make_unique<pqxx::connection>(Options->Database);
  }
  return *ThreadConnection;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Json(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void Error(httplib::Response& response, int status, const std::string& reason) {
  Json(response, status, {{"error", reason}});
}

// True when the limiter lets `key` through now; else the answer is a 429 that says when to retry.
bool Allowed(server::TRateLimiter& limiter, const std::string& key, httplib::Response& response,
             const char* retryAfterSeconds, const char* reason) {
  if (limiter.Allow(key, Now())) return true;
  response.set_header("Retry-After", retryAfterSeconds);
  Error(response, 429, reason);
  return false;
}

std::optional<std::string_view> Parameter(const httplib::Request& request, const char* name) {
  // a view into the request's own parameters, which outlive the handler's checks
  const auto found = request.params.find(name);
  if (found == request.params.end()) return std::nullopt;
  return std::string_view(found->second);
}

// Runs a handler's database work; a lost connection is tried once more on a fresh one.
template <typename Work>
void WithDatabase(httplib::Response& response, Work work) {
  for (int attempt = 0;; ++attempt) {
    try {
      work(Connection());
      return;
    } catch (const pqxx::broken_connection&) {
      ThreadConnection.reset();
      if (attempt == 1) {
        Error(response, 503, "the database is not reachable; try again");
        return;
      }
    } catch (const pqxx::sql_error& error) {
      std::cerr << "tarvolin-server: " << error.what() << "\n";
      Error(response, 500, "the database failed the request");
      return;
    }
  }
}

// The tag of a file of the web bundle: its size and time of change; nullopt for no such file.
std::optional<std::string> SiteFileTag(const std::filesystem::path& site, const std::string& path) {
  if (path.empty() || path.front() != '/' || path.find("..") != std::string::npos) {
    return std::nullopt;
  }
  std::filesystem::path file = site / path.substr(1);
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) file /= "index.html";
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto changed = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return "\"" + std::to_string(size) + "-" +
         std::to_string(changed.time_since_epoch().count()) + "\"";
}

// The Cache-Control of a file of the web bundle. A file named after its bytes (page.<16 hex
// digits>.js, as the web build names them) never changes, so browsers may keep it a year without
// asking again; the page, its manifest and its service worker are asked for each time.
const char* SiteCaching(std::string_view path) {
  constexpr std::size_t HashDigits = 16;
  const auto name = path.substr(path.find_last_of('/') + 1);
  const auto extension = name.rfind('.');
  if (extension != std::string_view::npos && extension >= HashDigits + 2) {
    const auto hash = extension - HashDigits;
    const auto digits = name.substr(hash, HashDigits);
    if (name[hash - 1] == '.' && digits.find_first_not_of("0123456789abcdef") == digits.npos) {
      return "public, max-age=31536000, immutable";
    }
  }
  return "no-cache";
}

// Gives the listening socket on port a longer queue (a second listen() on it only changes the
// queue). cpp-httplib keeps its socket to itself, so it is found among the open descriptors.
void LengthenListenQueue(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t length = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t addressLength = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressLength) != 0) continue;
    const int boundPort =
        address.ss_family == AF_INET
            ? ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port)
            : address.ss_family == AF_INET6
                  ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                  : -1;
    if (boundPort == port) listen(fd, ListenBacklog);
  }
}

/*
==============================================================================
DEADLINES AND CONNECTIONS PER ADDRESS

cpp-httplib gives each connection one of the pool's threads and times each read and each write
alone, so a client that sends a byte every few seconds would keep its thread as long as it
likes. TServer serves the connections itself, with cpp-httplib's own request handling over a
stream with deadlines: a request's head and body must arrive within the deadline from its first
byte, its answer must leave within the deadline from its first byte out, and a connection whose
request failed is closed. An address has at most ConnectionsPerAddress connections served at
once; one more is answered 429 at once, so one client never takes the pool.
==============================================================================
*/

using TClock = std::chrono::steady_clock;

// The address and port of a socket's peer (or its own end) as text, as cpp-httplib gives them.
void SocketAddress(int socket, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? getpeername(socket, raw, &length) : getsockname(socket, raw, &length)) != 0) return;
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> service{};
  if (getnameinfo(raw, length, host.data(), host.size(), service.data(), service.size(),
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host.data();
  port = std::atoi(service.data());
}

// A connection's socket for cpp-httplib's request handling: reads through a buffer (the
// request's head is read a byte at a time), each wait bounded by the read or write timeout and
// by the request's deadline. Failed says a read or write gave up: the connection then ends.
class TDeadlineStream : public httplib::Stream {
 public:
  TDeadlineStream(int socket, TClock::duration deadline) : Socket(socket), Deadline(deadline) {}

  // Waits up to the keep-alive time for the next request's first byte; false when none came
  // or the server stops.
  bool WaitForRequest(const std::atomic<int>& listening) {
    if (Start < End) return true;
    const auto until = TClock::now() + KeepAliveTimeout;
    while (listening != INVALID_SOCKET) {
      // in slices, so that a stopping server ends its kept-alive connections soon
      const auto slice = std::min<TClock::duration>(until - TClock::now(),
                                                    std::chrono::milliseconds(100));
      if (slice <= TClock::duration::zero()) return false;
      if (Wait(POLLIN, slice)) return true;
    }
    return false;
  }
  // The request's clocks start now.
  void BeginRequest() {
    ReadBy = TClock::now() + Deadline;
    WriteBy = TClock::time_point::max();
  }

  bool is_readable() const override {
    return Start < End || Wait(POLLIN, std::min<TClock::duration>(ReadBy - TClock::now(), ReadTimeout));
  }
  bool is_writable() const override {
    if (WriteBy == TClock::time_point::max()) WriteBy = TClock::now() + Deadline;
    return Wait(POLLOUT, std::min<TClock::duration>(WriteBy - TClock::now(), WriteTimeout));
  }
  ssize_t read(char* data, size_t size) override {
    if (Start == End) {
      if (!is_readable()) return Fail();
      const ssize_t got = recv(Socket, Buffer.data(), Buffer.size(), 0);
      if (got < 0) return Fail();
      if (got == 0) return 0;
      Start = 0;
      End = static_cast<std::size_t>(got);
    }
    const std::size_t taken = std::min(size, End - Start);
    std::copy_n(Buffer.data() + Start, taken, data);
    Start += taken;
    return static_cast<ssize_t>(taken);
  }
  ssize_t write(const char* data, size_t size) override {
    if (!is_writable()) return Fail();
    const ssize_t sent = send(Socket, data, size, MSG_NOSIGNAL);
    return sent < 0 ? Fail() : sent;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    SocketAddress(Socket, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    SocketAddress(Socket, false, ip, port);
  }
  int socket() const override { return Socket; }

  bool Failed = false;

 private:
  static constexpr std::size_t BufferBytes = 4096;

  // Waits up to `limit` for the socket to be ready for events (or broken: the next read or write
  // then fails); false when the time ran out.
  bool Wait(short events, TClock::duration limit) const {
    const auto until = TClock::now() + limit;
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now());
      if (left.count() <= 0) return false;
      pollfd watched{Socket, events, 0};
      const int ready = poll(&watched, 1, static_cast<int>(left.count()));
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
  }
  ssize_t Fail() {
    Failed = true;
    return -1;
  }

  int Socket;
  TClock::duration Deadline;
  TClock::time_point ReadBy = TClock::time_point::max();
  mutable TClock::time_point WriteBy = TClock::time_point::max();
  std::array<char, BufferBytes> Buffer{};
  std::size_t Start = 0;
  std::size_t End = 0;
};

class TServer : public httplib::Server {
 public:
  TServer(double deadlineSeconds, int perAddress)
      : Deadline(std::chrono::duration_cast<TClock::duration>(
            std::chrono::duration<double>(deadlineSeconds))),
        PerAddress(perAddress) {}

 private:
  // Called on a pool thread for each accepted connection; serves its requests and closes it.
  bool process_and_close_socket(int socket) override {
    std::string address;
    int port = 0;
    SocketAddress(socket, true, address, port);
    bool served = false;
    if (Admit(address)) {
      try {
        served = Serve(socket);
      } catch (const std::exception& error) {
        std::cerr << "tarvolin-server: " << error.what() << "\n";
      }
      Release(address);
    } else {
      static constexpr std::string_view Reason =
          R"({"error":"too many connections from this address"})";
      static const std::string Refusal =
          "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json\r\n"
          "Retry-After: 5\r\nConnection: close\r\nContent-Length: " +
          std::to_string(Reason.size()) + "\r\n\r\n" + std::string(Reason);
      send(socket, Refusal.data(), Refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      // what the client has sent already is read, so that closing sends no reset that could
      // overtake the answer
      std::array<char, 4096> unread{};
      for (int read = 0; read < 4 && recv(socket, unread.data(), unread.size(), MSG_DONTWAIT) > 0;
           ++read) {
      }
    }
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return served;
  }

  bool Serve(int socket) {
    TDeadlineStream stream(socket, Deadline);
    const auto closeBy = TClock::now() + ConnectionLifetime;
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
      if (!stream.WaitForRequest(svr_sock_)) break;
      stream.BeginRequest();
      const bool last = left == 1 || TClock::now() >= closeBy;
      bool closed = false;
      served = process_request(stream, last, closed, nullptr);
      if (!served || closed || last || stream.Failed) break;
    }
    return served;
  }

  bool Admit(const std::string& address) {
    const std::lock_guard guard(Lock);
    int& held = Held[address];
    if (PerAddress > 0 && held >= PerAddress) return false;
    ++held;
    return true;
  }
  void Release(const std::string& address) {
    const std::lock_guard guard(Lock);
    if (--Held[address] <= 0) Held.erase(address);
  }

  TClock::duration Deadline;
  int PerAddress;
  std::mutex Lock;
  std::unordered_map<std::string, int> Held;
};

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  bool migrateOnly = false;
  if (!ParseOptions(argc, argv, options, migrateOnly)) {
    PrintUsage();
    return 2;
  }
  Options = &options;
  try {
    pqxx::connection connection(options.Database);
    const int applied = server::ApplyMigrations(connection, options.Migrations);
    if (applied > 0) std::cout << "tarvolin-server: applied " << applied << " migrations\n";
  } catch (const std::exception& error) {
    std::cerr << "tarvolin-server: " << error.what() << "\n";
    return 1;
  }
  if (migrateOnly) return 0;

  // a player may send a few games at once (a queue kept while offline), then one now and then
  server::TRateLimiter submitsPerAddress(options.SubmitsPerAddress, options.SubmitsPerAddress / 2);
  server::TRateLimiter submitsPerToken(options.SubmitsPerToken, options.SubmitsPerToken / 2);
  server::TRateLimiter readsPerAddress(options.ReadsPerAddress, options.ReadsPerAddress / 6);

  TPageCache pages(options.BoardCacheSeconds);
  TServer http(options.RequestDeadline, options.ConnectionsPerAddress);
  const int threads = options.Threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // headers and body leave in separate writes: without this, each answer waits for a delayed ack
  http.set_tcp_nodelay(true);
  http.set_payload_max_length(server::MaxRecordBytes);
  http.set_read_timeout(ReadTimeout);
  http.set_write_timeout(WriteTimeout);
  http.set_keep_alive_timeout(KeepAliveTimeout.count());
  http.set_keep_alive_max_count(KeepAliveRequests);
  http.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                std::exception_ptr error) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::cerr << "tarvolin-server: " << what << "\n";
    Error(response, 500, "the server failed the request");
  });

  // reads: limited per address, generously
  const auto readAllowed = [&](const httplib::Request& request, httplib::Response& response) {
    return Allowed(readsPerAddress, request.remote_addr, response, "1",
                   "too many requests from this address");
  };

  http.Get("/api/v1/health", [&](const httplib::Request&, httplib::Response& response) {
    WithDatabase(response, [&](pqxx::connection& connection) {
      pqxx::nontransaction(connection).exec("SELECT 1");
      Json(response, 200, {{"status", "ok"}});
    });
  });

  http.Post("/api/v1/replays", [&](const httplib::Request& request, httplib::Response& response) {
    if (!Allowed(submitsPerAddress, request.remote_addr, response, "10",
                 "too many submissions from this address")) {
      return;
    }
    const auto name = server::CheckName(request.get_param_value("name"));
    if (!name) return Error(response, 400, name.Error);
    const auto token = server::CheckToken(request.get_param_value("token"));
    if (!token) return Error(response, 400, token.Error);
    const auto size = server::CheckRecordSize(request.body.size());
    if (!size) return Error(response, request.body.empty() ? 400 : 413, size.Error);
    const auto record = server::CheckRecordBytes(
        {reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size()});
    if (!record) return Error(response, 400, record.Error);
    if (!Allowed(submitsPerToken, *token.Value, response, "10",
                 "too many submissions from this install")) {
      return;
    }
    WithDatabase(response, [&](pqxx::connection& connection) {
      const auto submitted = server::SubmitReplay(
          connection,
          {reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size()},
          *name.Value, *token.Value, request.remote_addr);
      const std::string url = "/api/v1/replays/" + submitted.Id;
      response.set_header("Location", url);
      Json(response, 202, {{"id", submitted.Id}, {"status_url", url}, {"new", submitted.Created}});
    });
  });

  // an install takes its entries off the boards; counted as a submission of that install
  http.Delete("/api/v1/replays", [&](const httplib::Request& request, httplib::Response& response) {
    if (!Allowed(submitsPerAddress, request.remote_addr, response, "10",
                 "too many submissions from this address")) {
      return;
    }
    const auto token = server::CheckToken(request.get_param_value("token"));
    if (!token) return Error(response, 400, token.Error);
    if (!Allowed(submitsPerToken, *token.Value, response, "10",
                 "too many submissions from this install")) {
      return;
    }
    WithDatabase(response, [&](pqxx::connection& connection) {
      const auto withdrawn = server::WithdrawToken(connection, *token.Value);
      Json(response, 200, {{"entries", withdrawn.Entries}, {"waiting", withdrawn.Waiting}});
    });
  });

  http.Get(R"(/api/v1/replays/([^/]+))", [&](const httplib::Request& request,
                                             httplib::Response& response) {
    if (!readAllowed(request, response)) return;
    const auto id = server::CheckReplayId(request.matches[1].str());
    if (!id) return Error(response, 400, id.Error);
    WithDatabase(response, [&](pqxx::connection& connection) {
      const auto status = server::ReplayStatus(connection, *id.Value);
      if (!status) return Error(response, 404, "no replay with this id");
      Json(response, 200, *status);
    });
  });

  http.Get(R"(/api/v1/replays/([^/]+)/file)", [&](const httplib::Request& request,
                                                  httplib::Response& response) {
    if (!readAllowed(request, response)) return;
    const auto id = server::CheckReplayId(request.matches[1].str());
    if (!id) return Error(response, 400, id.Error);
    WithDatabase(response, [&](pqxx::connection& connection) {
      const auto file = server::ReplayFile(connection, *id.Value);
      if (!file) return Error(response, 404, "no replay with this id");
      response.set_header("Content-Disposition",
                          "attachment; filename=\"" + *id.Value + ".tvr\"");
      // a replay's bytes never change: its id is their digest
      response.set_header("Cache-Control", "public, max-age=31536000, immutable");
      response.set_content(*file, "application/octet-stream");
    });
  });

  http.Get(R"(/api/v1/leaderboards/([^/]+))", [&](const httplib::Request& request,
                                                   httplib::Response& response) {
    if (!readAllowed(request, response)) return;
    const auto gameType = server::CheckGameType(request.matches[1].str());
    if (!gameType) return Error(response, 400, gameType.Error);
    const auto query = server::CheckBoardQuery(Parameter(request, "period"),
                                               Parameter(request, "limit"),
                                               Parameter(request, "offset"));
    if (!query) return Error(response, 400, query.Error);
    const std::string key = std::to_string(*gameType.Value) + "/" +
                            std::to_string(static_cast<int>(query.Value->Period)) + "/" +
                            std::to_string(query.Value->Limit) + "/" +
                            std::to_string(query.Value->Offset);
    if (auto page = pages.Find(key, Now())) {
      return response.set_content(std::move(*page), "application/json");
    }
    bool answered = false;
    WithDatabase(response, [&](pqxx::connection& connection) {
      const std::string page =
          server::Leaderboard(connection, *gameType.Value, *query.Value).dump();
      pages.Keep(key, page, Now());
      response.set_content(page, "application/json");
      answered = true;
    });
    if (!answered) pages.Forget(key);
  });

  http.Get(R"(/api/v1/leaderboards/([^/]+)/around/([^/]+))", [&](const httplib::Request& request,
                                                                 httplib::Response& response) {
    if (!readAllowed(request, response)) return;
    const auto gameType = server::CheckGameType(request.matches[1].str());
    if (!gameType) return Error(response, 400, gameType.Error);
    const auto id = server::CheckReplayId(request.matches[2].str());
    if (!id) return Error(response, 400, id.Error);
    const auto query = server::CheckBoardQuery(Parameter(request, "period"), std::nullopt,
                                               std::nullopt);
    if (!query) return Error(response, 400, query.Error);
    WithDatabase(response, [&](pqxx::connection& connection) {
      const auto around = server::LeaderboardAround(connection, *id.Value, query.Value->Period);
      if (!around || (*around)["gametype"] != *gameType.Value) {
        return Error(response, 404, "this replay is not on this board");
      }
      Json(response, 200, *around);
    });
  });

  if (!options.Site.empty()) {
    if (!http.set_mount_point("/", options.Site.string())) {
      std::cerr << "tarvolin-server: cannot serve " << options.Site << "\n";
      return 2;
    }
    // files named after their bytes are kept by browsers; for the page, its manifest, its service
    // worker and the test page's bundle browsers ask again each time and get a 304 when the
    // file's tag still matches; cpp-httplib compresses the text files for gzip clients
    http.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    http.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    http.set_pre_routing_handler([&](const httplib::Request& request, httplib::Response& response) {
      if (request.method != "GET" || request.path.starts_with("/api/")) {
        return httplib::Server::HandlerResponse::Unhandled;
      }
      const auto tag = SiteFileTag(options.Site, request.path);
      if (tag && request.get_header_value("If-None-Match") == *tag) {
        response.status = 304;
        response.set_header("ETag", *tag);
        response.set_header("Cache-Control", SiteCaching(request.path));
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_file_request_handler([&](const httplib::Request& request, httplib::Response& response) {
      if (const auto tag = SiteFileTag(options.Site, request.path)) response.set_header("ETag", *tag);
      response.set_header("Cache-Control", SiteCaching(request.path));
    });
    // the page asks for its own headers (a HEAD, which the file handler above does not see) to
    // learn that a leaderboard serves it, and where
    http.set_post_routing_handler([](const httplib::Request& request, httplib::Response& response) {
      if (!request.path.starts_with("/api/")) response.set_header("X-Tarvolin-Leaderboard", "/api/v1/");
    });
  }

  // Ctrl+C and SIGTERM end the server: a thread waits for them and stops the listener
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    http.stop();
  });
  stopper.detach();

  if (!http.bind_to_port(options.Bind, options.Port)) {
    std::cerr << "tarvolin-server: cannot listen on " << options.Bind << ":" << options.Port
              << "\n";
    return 1;
  }
  LengthenListenQueue(options.Port);
  std::cout << "tarvolin-server: listening on http://" << options.Bind << ":" << options.Port
            << "/" << std::endl;
  http.listen_after_bind();
  return 0;
}
