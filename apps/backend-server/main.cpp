// The backend service as its own process: HTTP+JSON on loopback over a SQLite file.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "content/backend/BackendSeed.h"
#include "services/backend/BackendHttpServer.h"
#include "services/backend/BackendService.h"

namespace {

// Opened in binary so the bytes come through unchanged. The throw is caught by main's handler,
// which prints the message and exits with 1; an empty file is no error and gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::string db = ":memory:";
  std::string seedFile;
  bool admin = false;
  bool testMode = false;
  std::uint64_t randomSeed = 0;
  CLI::App app{"Backend service: accounts, catalog, inventory, currencies, player data, statistics and cloud "
               "functions over HTTP+JSON on 127.0.0.1"};
  app.add_option("--port", port, "Port to listen on; 0 picks a free one. The port is printed on the first line")
      ->check(CLI::Range(0, 65535));
  app.add_option("--db", db, "SQLite database file (default: in memory, gone when the process ends)");
  app.add_option("--seed", seedFile, "Seed file to use instead of the built-in one");
  app.add_flag("--admin", admin, "Serve the administration routes (/Admin/...) to callers on this machine");
  app.add_flag("--test-mode", testMode,
               "Take the fake sign-in providers' credentials (fake-google:, fake-gamecenter:, fake-fb:, fake-apple:); "
               "without it every provider credential is refused");
  app.add_option("--random-seed", randomSeed, "Seed of the drop-table generator (default: from the clock)");
  // On a bad option or a call for help this macro prints and returns from main, before a signal is
  // blocked or a database opened.
  CLI11_PARSE(app, argc, argv);

  // Every thread started from here on leaves SIGTERM and SIGINT to the main thread's wait.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // The threads the server starts inherit this mask, so it has to be set before them. A signal
  // that comes during start-up stays pending and is picked up by sigwait below, so the orderly
  // stop still runs.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    services::backend::BackendService::Options options;
    options.databasePath = db;
    options.seedJson = seedFile.empty() ? std::string(content::backend::SeedJson()) : ReadFile(seedFile);
    // Zero stands for "not given", so an explicit 0 also draws a seed from std::random_device.
    options.randomSeed = randomSeed != 0 ? randomSeed : static_cast<std::uint64_t>(std::random_device{}());
    options.testMode = testMode;
    auto service = std::make_shared<services::backend::BackendService>(options);
    services::backend::BackendHttpServer::Options serverOptions;
    serverOptions.port = port;
    serverOptions.admin = admin;
    services::backend::BackendHttpServer server(service, serverOptions);
    // With port 0 the number returned here is the only way to learn which port was picked.
    const int bound = server.Start();
    std::printf("%d\n", bound);
    std::printf("backend-server: listening on %s%s%s\n", server.Url("").c_str(), admin ? " (admin routes on)" : "",
                testMode ? " (test mode)" : "");
    // Standard output into a pipe is buffered in full: without the flush a parent process would
    // wait for the port line while this one sits in sigwait.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
    std::printf("backend-server: stopped\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "backend-server: %s\n", e.what());
    return 1;
  }
}
