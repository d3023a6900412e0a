// The chart series of a quote series: substitutes for missing prices and when a series is usable.
#include "shared/quotes/tests/QuoteFixture.h"

#include <gtest/gtest.h>

namespace {

// Names the one price or volume that Fill leaves out of the first quotes.
enum class Lacking { High, Low, Open, Vol };

class ChartSeriesTest : public QuoteFixture {
protected:
    // Nine quotes at 1000, 2000, ... with Last 10; the first `missing` of them lack the price.
    void Fill(const std::string& table, int symbolId, Lacking lacking, int missing) {
        // Emptied first, so that several cases of one test can fill the same table in turn.
        Database().exec("DELETE FROM " + table);
        for (int i = 0; i < 9; ++i) {
            Quote q{10, 11, 9, 100, 9.5, 0.5, 1000 * (i + 1)};
            // The times rise with i, so the quotes lacking the price are the oldest ones.
            if (i < missing) {
                switch (lacking) {
                case Lacking::High:
                    q.High = 0;
                    break;
                case Lacking::Low:
                    // Low uses -1 where the others use 0, so both forms of a missing price are
                    // covered.
                    q.Low = -1;
                    break;
                case Lacking::Open:
                    q.Open = 0;
                    break;
                case Lacking::Vol:
                    q.Vol = 0;
                    break;
                }
            }
            AddQuote(table, symbolId, q);
        }
    }
};

// Pins the limit from both sides with nine quotes: 3 missing is not below 9 / 3 and gives 0, while
// 2 missing gives 1. Only the flag of the lacking price may drop; the other two stay 1 for a
// stock.
TEST_F(ChartSeriesTest, APriceIsUsableForAStockWhenFewerThanAThirdMissIt) {
    struct Case {
        Lacking lacking;
        int missing;
        int symbolId; // 1 stock, 3 fund, 4 index
        std::string table;
        int high, low, open;
    } cases[] = {
        {Lacking::High, 3, 1, "StockQuote", 0, 1, 1}, // 3 is not below 9 / 3
        {Lacking::High, 2, 1, "StockQuote", 1, 1, 1}, {Lacking::Low, 3, 1, "StockQuote", 1, 0, 1},
        {Lacking::Open, 3, 1, "StockQuote", 1, 1, 0}, {Lacking::Open, 2, 1, "StockQuote", 1, 1, 1},
        {Lacking::High, 0, 3, "FundQuote", 0, 0, 0}, // funds and indexes draw Last only
        {Lacking::High, 0, 4, "IndexQuote", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Fill(c.table, c.symbolId, c.lacking, c.missing);
        CQuoteSeries series = Loaded(c.symbolId);
        DataSeries high, low, open, last;
        // Starts at -5, a value no flag takes, so a flag that was not written would fail the
        // comparison.
        int highUsable = -5, lowUsable = -5, openUsable = -5;
        EXPECT_EQ(series.GetChartSeries(high, highUsable, low, lowUsable, open, openUsable, last), 9);
        EXPECT_EQ(highUsable, c.high) << c.missing << " " << c.symbolId;
        EXPECT_EQ(lowUsable, c.low) << c.missing << " " << c.symbolId;
        EXPECT_EQ(openUsable, c.open) << c.missing << " " << c.symbolId;
        // An unusable series still has a point for each quote, since gaps are filled with
        // substitutes.
        EXPECT_EQ(high.size(), 9u);
        EXPECT_EQ(low.size(), 9u);
        EXPECT_EQ(open.size(), 9u);
        EXPECT_EQ(last.size(), 9u);
    }
}

// Each of the first three quotes takes another path through the substitutes, and the last one,
// complete but for its volume, shows that known prices are kept.
TEST_F(ChartSeriesTest, MissingPricesAreReplacedFromOpenAndLast) {
    // {Last, High, Low, Vol, Open, Change, TimeStamp}, stored out of order.
    AddQuote("StockQuote", 1, {6, 0, 0, 0, 5, 0, 2000});  // Low from Open, High from Last
    AddQuote("StockQuote", 1, {6, -1, 0, 0, 0, 0, 3000}); // no Open: Low, High and Open are Last
    AddQuote("StockQuote", 1, {7, 0, 0, 0, 8, 0, 4000});  // High from Open, Low from Last
    AddQuote("StockQuote", 1, {10, 11, 9, 0, 9.5, 0, 1000});
    CQuoteSeries series = Loaded(1);
    DataSeries high, low, open, last;
    int highUsable = 0, lowUsable = 0, openUsable = 0;
    EXPECT_EQ(series.GetChartSeries(high, highUsable, low, lowUsable, open, openUsable, last), 4);
    // The quotes were added with 1000 last, so this order shows that the series is sorted by time
    // and not by insertion.
    EXPECT_EQ(Times(high), std::vector<double>({1000, 2000, 3000, 4000}));
    EXPECT_EQ(Times(low), Times(high));
    EXPECT_EQ(Times(open), Times(high));
    EXPECT_EQ(Times(last), Times(high));
    // In time order: 11 is known, then max(5, 6) = 6, then Last 6 without an Open, then max(8, 7)
    // = 8.
    EXPECT_EQ(Values(high), std::vector<double>({11, 6, 6, 8}));
    // In time order: 9 is known, then min(5, 6) = 5, then Last 6 without an Open, then min(8, 7) =
    // 7.
    EXPECT_EQ(Values(low), std::vector<double>({9, 5, 6, 7}));
    EXPECT_EQ(Values(open), std::vector<double>({9.5, 5, 6, 8}));
    EXPECT_EQ(Values(last), std::vector<double>({10, 6, 6, 7}));

    DataSeries lastOnly;
    EXPECT_EQ(series.GetLastSeries(lastOnly), 4);
    EXPECT_EQ(Values(lastOnly), std::vector<double>({10, 6, 6, 7}));
    EXPECT_EQ(Times(lastOnly), std::vector<double>({1000, 2000, 3000, 4000}));
}

// The limit differs from that of the prices: here exactly a third missing is still accepted.
// Missing volumes are left out and not replaced, so 3 of 9 missing leaves 6 points.
TEST_F(ChartSeriesTest, VolumesAreUsableWithUpToAThirdMissingExceptForFunds) {
    struct Case {
        int symbolId;
        std::string table;
        int missing;
        int expected;
        size_t points;
    } cases[] = {
        {1, "StockQuote", 3, 0, 6}, // exactly 9 / 3 missing still counts
        {1, "StockQuote", 4, -1, 5},
        {4, "IndexQuote", 0, 0, 9},
        {3, "FundQuote", 0, -1, 9}, // a fund, even with every volume
    };
    for (const Case& c : cases) {
        Fill(c.table, c.symbolId, Lacking::Vol, c.missing);
        DataSeries volume;
        EXPECT_EQ(Loaded(c.symbolId).GetVolumeSeries(volume), c.expected) << c.table << " " << c.missing;
        // An assertion that ends the test, because front() on an empty series below would be
        // undefined.
        ASSERT_EQ(volume.size(), c.points);
        EXPECT_EQ(volume.front().value, 100);
        // The oldest quotes lack the volume, so with 3 missing the first point is the fourth
        // quote, at 4000.
        EXPECT_EQ(volume.front().time, 1000.0 * (c.missing + 1));
    }
}

// 5000000000 does not fit in 32 bits, so a narrower type on the way from the table to the point
// would change it.
TEST_F(ChartSeriesTest, VolumesPast2To31AreKept) {
    AddQuote("IndexQuote", 4, {10, 0, 0, 5000000000, 0, 0, 1000});
    DataSeries volume;
    EXPECT_EQ(Loaded(4).GetVolumeSeries(volume), 0);
    EXPECT_EQ(Values(volume), std::vector<double>({5000000000.0}));
}

// Each value is Last / 50 * 100, as 50 is the oldest price: 100 gives 200, 75 gives 150 and 40
// gives 80. A later start of the range must not move that base.
TEST_F(ChartSeriesTest, RelativeSeriesIsBasedOnTheOldestQuoteOfTheSeries) {
    AddPrices("StockQuote", 1, {50, 100, 75, 40});
    CQuoteSeries series = Loaded(1);
    struct Case {
        int32_t from, to;
        std::vector<double> values;
        std::vector<double> times;
    } cases[] = {
        {-1, -1, {100, 200, 150, 80}, {1000, 2000, 3000, 4000}},
        {2000, -1, {200, 150, 80}, {2000, 3000, 4000}}, // the base stays the oldest quote
        {1000, 2000, {100, 200}, {1000, 2000}},
        {2500, 2600, {}, {}},
    };
    // The last case lies between two quotes and must give an empty array and 0, although the
    // series has quotes.
    for (const Case& c : cases) {
        DataSeries relative;
        EXPECT_EQ(series.GetRelativeSeries(relative, c.from, c.to), static_cast<int>(c.values.size()));
        EXPECT_EQ(Values(relative), c.values) << c.from << " " << c.to;
        EXPECT_EQ(Times(relative), c.times) << c.from << " " << c.to;
    }
    // This test adds no quotes for security 2, so the call has no oldest price to scale by and
    // must give 0.
    DataSeries none;
    EXPECT_EQ(Loaded(2).GetRelativeSeries(none, -1, -1), 0);
}

} // namespace
