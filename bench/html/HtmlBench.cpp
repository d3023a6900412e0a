// What a module waits for: parsing a large quote page, and reading the dates written on it.

#include "webdata/pages/DateTime.h"
#include "webdata/pages/HtmlDocument.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

// A page of about `size` bytes: tables of quote rows nested in layout tables, with links,
// attributes, references, comments and a script, as data sites write them.
std::string QuotePage(std::size_t size) {
    std::string page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html><head>"
                       "<title>Quotes</title><script language=\"JavaScript\">if (a<b) go();</script>"
                       "</head><body bgcolor=#ffffff>\n";
    // The fixed seed makes the page the same in every run, so timings can be compared.
    unsigned seed = 7;
    // The size is tested only before a table is added, so the page runs past it by up to one block
    // of 40 rows.
    for (int table = 0; page.size() < size; ++table) {
        page += "<table width=\"100%\" border=0 cellpadding=2><tr><td valign=top>\n<!-- quotes -->\n"
                "<table class=\"quotes\" cellspacing=1>\n";
        for (int row = 0; row < 40; ++row) {
            // The arithmetic is unsigned, so the overflow wraps around instead of being undefined.
            seed = seed * 1103515245 + 12345;
            // Both parts come from the low digits of the seed: 1234567 gives 34567 / 100 = 345 and
            // 67, so the price is 345.67.
            std::string price = std::to_string(seed % 100000 / 100) + "." + std::to_string(seed % 100);
            page += "<tr bgcolor=\"#eeeeee\"><td><a href=\"/q?s=SYM" + std::to_string(row) + "\">SYM" +
                    std::to_string(table) + "</a></td><td align=right>" + price +
                    "</td><td align=right><font color=green>+0.25</font></td><td>Jan. 5, 2000 4:01pm"
                    "</td><td>1,234,567</td><td>&nbsp;</td></tr>\n";
        }
        page += "</table></td><td>Notes &amp; news<br>Day's Range: 10.5 - 12.25<p>More</td></tr></table>\n";
    }
    return page + "</body></html>\n";
}

void ParsePage(benchmark::State& state) {
    // 5 << 20 is 5,242,880 bytes; the page is built once, outside the timed loop.
    const std::string page = QuotePage(5 << 20);
    for (auto _ : state) {
        htmlscan::HtmlDocument* document = htmlscan::ParseDocument("", page.data(), page.size());
        benchmark::DoNotOptimize(document);
        // Freeing is part of the measured time; without it every pass would leave a whole document
        // in memory.
        htmlscan::FreeNode(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(ParsePage)->Unit(benchmark::kMillisecond);

void ParseDates(benchmark::State& state) {
    // Set before the first call, so that a result that depends on the local time zone does not
    // vary with the machine's setting.
    setenv("TZ", "America/New_York", 1);
    const char* texts[] = {"Last trade: Jan. 5, 2000 4:01pm",
                           "12/31/99",
                           "5-Jan-00",
                           "2001-06-15",
                           "Dec 31",
                           "Updated 10:30 pm Jun 15",
                           "15 June 2001 at 10:30 pm",
                           "no date"};
    constexpr int kCalls = 100000;
    for (auto _ : state) {
        long sum = 0;
        // i & 2 is 0, 0, 2, 2 in turn, and the eight texts repeat in step with it: texts 0, 1, 4
        // and 5 are read with 0, and texts 2, 3, 6 and 7 with 2.
        for (int i = 0; i < kCalls; ++i)
            sum += htmlscan::ParseDateTime(texts[i % std::size(texts)], i & 2);
        benchmark::DoNotOptimize(sum);
    }
    // One pass counts as 100,000 items, so the reported rate is in dates, not passes.
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(ParseDates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
