// Binds the engine from its own program folder, as a program does at its first need, and prints
// what it was shown and what the tree holds: "message: <text>" for each message, then, when the
// program goes on, "sections: <n>" and "currencies: <a> <b> ...".
#include "shared/engine/KelpbedHolder.h"
#include "shared/engine/KelpbedQueries.h"
#include "shared/ui/Prompter.h"
#include "webdata/engine/DefinitionNode.h"

#include <cstdio>

namespace {

class PrintingPrompter : public ui::Prompter {
public:
    void ShowMessage(const std::string& text) override {
        std::printf("message: %s\n", text.c_str());
        std::fflush(stdout);
    }
};

} // namespace

int main() {
    PrintingPrompter prompter;
    ui::SetPrompter(&prompter);
    CKelpbedHolder& holder = EnsureKelpbedLoaded();
    std::printf("sections: %d\n", holder.Root()->GetChildCount());
    std::vector<std::string> currencies;
    ListKelpbedCurrencies(currencies);
    std::printf("currencies:");
    for (const std::string& currency : currencies)
        std::printf(" %s", currency.c_str());
    std::printf("\n");
    return 3;
}
