#include "webdata/pages/PageReading.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A quote list page: a heading row and 2,000 rows of symbol, last price and change.
class TablePage {
public:
    TablePage() {
        text_ = "<html><body><table id=quotes><tr><th>Symbol</th><th>Last</th><th>Change</th></tr>";
        for (int i = 0; i < 2000; ++i)
            text_ += "<tr><td><a href=q?s=S" + std::to_string(i) + ">S" + std::to_string(i) +
                     "</a></td><td>" + std::to_string(100 + i % 50) + ".25</td><td>+0." +
                     std::to_string(i % 100) + "</td></tr>";
        text_ += "</table></body></html>";
        document_ = htmlscan::ParseDocument("http://quotes.example/list", text_.c_str(), text_.size());
        table_ = htmlscan::DocFindTag(document_, 0, -1, 0, "table");
    }
    ~TablePage() { htmlscan::FreeNode(document_); }
    const htmlscan::HtmlDocument* Document() const { return document_; }
    const htmlscan::HtmlNode* Table() const { return table_; }

private:
    std::string text_;
    htmlscan::HtmlDocument* document_ = nullptr;
    const htmlscan::HtmlNode* table_ = nullptr;
};

const TablePage& Page() {
    static const TablePage page;
    return page;
}

// The label of the last row: the search runs over the whole page.
void LabelOfTheLastRow(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        float values[2];
        benchmark::DoNotOptimize(htmlscan::CellFloatsByLabel(Page().Document(), "S1999", 1, values, 2));
        benchmark::DoNotOptimize(
            htmlscan::CellTextByLabel(Page().Document(), "S1999", 2, buffer, sizeof buffer));
    }
}
BENCHMARK(LabelOfTheLastRow)->Unit(benchmark::kMicrosecond);

// Every row read as a module walks a list: top-level rows one by one, two numbers per row.
void EveryRowByTopLevelWalk(benchmark::State& state) {
    for (auto _ : state) {
        int position = 0;
        int rows = 0;
        while (const htmlscan::HtmlNode* row = htmlscan::NextTopTag(Page().Table(), "tr", &position, 0)) {
            const int packed[] = {1, 2};
            double values[2];
            rows += htmlscan::CellDoubles(row, packed, values, 2) == 2;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(EveryRowByTopLevelWalk)->Unit(benchmark::kMillisecond);

// Every row read by position from the table: each cell search starts at the table.
void EveryRowByPosition(benchmark::State& state) {
    for (auto _ : state) {
        int rows = 0;
        for (int row = 1; row <= 2000; ++row) {
            const int packed[] = {(row << 16) | 1, (row << 16) | 2};
            double values[2];
            rows += htmlscan::CellDoubles(Page().Table(), packed, values, 2) == 2;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(EveryRowByPosition)->Unit(benchmark::kMillisecond);

} // namespace
