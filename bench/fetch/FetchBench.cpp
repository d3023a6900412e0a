#include "webdata/pages/fetch/PageEntries.h"
#include "webdata/pages/fetch/tests/TestServer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// A module reading a site fetches page after page from one host: what it waits for is the
// request over a kept connection.
void FetchSmallPage(benchmark::State& state) {
    setenv("no_proxy", "127.0.0.1", 1);
    htmlscan::testing::TestServer server(1);
    server.Get("/quote", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><table><tr><td>Last</td><td>101.25</td></tr></table></html>",
                             "text/html");
    });
    server.Start();
    const std::string url = server.Url("/quote?s=IBM");
    for (auto _ : state) {
        htmlscan::WebPage* page = htmlscan::OpenUrl(url.c_str());
        if (!page) {
            state.SkipWithError("fetch failed");
            break;
        }
        benchmark::DoNotOptimize(htmlscan::GetPageContent(page, nullptr));
        htmlscan::FreePage(page);
    }
    state.counters["fetches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FetchSmallPage)->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
