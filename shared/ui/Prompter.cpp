/*
 * Hands out the process-wide prompter from one atomic pointer, with a static fallback for null.
 */
#include "shared/ui/Prompter.h"

#include <atomic>
#include <cstdio>

namespace ui {
namespace {

class StandardErrorPrompter : public Prompter {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

StandardErrorPrompter standardError;
std::atomic<Prompter*> installed{nullptr};

} // namespace

Prompter& GetPrompter() {
    // Loaded once, so the null test and the dereference use the same pointer.
    Prompter* prompter = installed.load();
    return prompter ? *prompter : standardError;
}

void SetPrompter(Prompter* prompter) {
    installed.store(prompter);
}

} // namespace ui
