// The records benchmark's client: posts each recording file once to
// URL/api/runs from CLIENTS threads, each on one kept connection, and prints
// how many were answered 201 and the seconds it all took. A process per
// submission (curl) would cost the machine more than the verification it
// measures.
//   korvale-bench-post URL CLIENTS FILE...
#include <httplib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: korvale-bench-post URL CLIENTS FILE...\n");
    return 2;
  }
  const std::string url = argv[1];
  const int clients = std::max(1, std::atoi(argv[2]));
  std::vector<std::string> bodies;
  for (int i = 3; i < argc; i++) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bodies.push_back(text.str());
  }
  std::atomic<size_t> next{0};
  std::atomic<int> ranked{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; c++)
    threads.emplace_back([&] {
      httplib::Client client(url);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // the body leaves without waiting for the headers' answer
      client.set_read_timeout(120);
      for (size_t i = next++; i < bodies.size(); i = next++) {
        const auto answer = client.Post("/api/runs", bodies[i], "text/plain");
        if (answer && answer->status == 201) ranked++;
      }
    });
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d %.6f\n", ranked.load(), seconds);
  return 0;
}
