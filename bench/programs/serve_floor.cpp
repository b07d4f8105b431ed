// The floor for browser mode's start: the least a cpp-httplib server on
// loopback does before it answers a call. It prints its address the way
// `fenrow --serve` does, answers POST /api/IsReady with true (and GET / with
// an empty page, for the browser's bridge floor), and stops on SIGTERM or SIGINT.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <thread>

int main() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    // Without it, Nagle's algorithm and delayed acknowledgements hold small
    // answers back for tens of milliseconds: no floor a server should have.
    server.set_tcp_nodelay(true);
    // An empty page, so that a browser has an origin to call from.
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<!doctype html><title>floor</title>", "text/html; charset=utf-8");
    });
    server.Post("/api/IsReady", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("true", "application/json; charset=utf-8");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "serve_floor: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::printf("http://127.0.0.1:%d/#token=floor\n", port);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    listener.join();
    return 0;
}
