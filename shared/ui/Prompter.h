#pragma once

#include <string>

// Message boxes. The shared code shows its messages through the process's prompter: a program
// installs its window one at start-up, tests install one that records what it was shown.
namespace ui {

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows the text with an OK button and returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;
};

// The installed prompter; until one is installed, messages are written to standard error.
Prompter& GetPrompter();
// Installs a prompter (null goes back to standard error); the caller keeps it alive.
void SetPrompter(Prompter* prompter);

} // namespace ui
