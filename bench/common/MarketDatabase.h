#pragma once

#include "shared/db/records/QuoteRec.h"
#include "shared/db/testing/DbTestKit.h"

#include <functional>
#include <vector>

namespace bench {

// A real database file the size a user's grows to, in a private environment that lasts as long as
// the object, opened as the process's database object: stocks on NYSE (MarketID 1, SubID 0) with
// SymbolIDs 1 to securities, named "Security <id>" with the symbol "S<id>", whose daily quotes
// are in NyseQuote, the table that the market's quote source names.
class MarketDatabase {
public:
    // quotesOf gives the quotes of a SymbolID in the order they are stored (their SymbolID is set
    // here).
    MarketDatabase(int securities, const std::function<std::vector<CQuoteRec>(int symbolId)>& quotesOf);

    // False when the database could not be made.
    bool Ready() const { return ready_; }

private:
    db::testing::IsolatedEnvironment environment_;
    bool ready_ = false;
};

} // namespace bench
