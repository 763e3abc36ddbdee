// The realtime room server as its own process: rooms over ENet on loopback, logins checked with the backend server.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "apps/room-server/BackendTokenCheck.h"
#include "services/realtime/EnetTransport.h"
#include "services/realtime/RoomServer.h"

namespace {

// The only state shared between the signal handler and the loop in main; the handler just sets it,
// and the loop looks at it between two Service calls.
std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested = true; }

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string host = "127.0.0.1";
  std::string backend;
  CLI::App app{"Realtime room server: lobbies, rooms of eight, properties, network objects, calls and streams over "
               "ENet; every login is checked with the backend server"};
  app.add_option("--port", port, "UDP port to listen on; 0 picks a free one. The port is printed on the first line")
      ->check(CLI::Range(0, 65535));
  app.add_option("--host", host, "Address to listen on (default 127.0.0.1)");
  app.add_option("--backend", backend, "Base URL of the backend server that checks realtime tokens, http://host:port")
      ->required();
  // Returns from main on a parse error or a help request, before any socket is opened.
  CLI11_PARSE(app, argc, argv);

  // Zeroed, so no flags are set. The handlers go in before the server is built, so a signal during
  // start-up still ends the loop before its first round.
  struct sigaction stop {};
  stop.sa_handler = RequestStop;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);

  try {
    services::realtime::RoomServer::Options options;
    options.echoLog = true;
    services::realtime::RoomServer server(options);
    // A malformed backend URL throws here and ends in exit code 1 before the listener exists.
    server.SetAuthenticator(std::make_shared<BackendTokenCheck>(backend, server.Logs()));
    services::realtime::EnetRoomHost::Options hostOptions;
    hostOptions.host = host;
    hostOptions.port = port;
    // Declared after the server it is given, so it is destroyed first.
    services::realtime::EnetRoomHost listener(server, hostOptions);
    // The listener's own port, since `port` may be 0.
    std::printf("%d\n", listener.port());
    std::printf("room-server: listening on udp %s:%d, logins checked with %s\n", host.c_str(), listener.port(),
                backend.c_str());
    // Piped output is buffered in blocks; without the flush a parent process would wait for the
    // port line.
    std::fflush(stdout);
    // A short wait, so that answers of the login check and a stop are taken up at once.
    while (!stopRequested) listener.Service(2);
    std::printf("room-server: stopped\n");
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "room-server: %s\n", e.what());
    return 1;
  }
}
