#pragma once

#include <string>

namespace htmlscan {

// Prints the page at an http, https or file URL once, without asking the user, and returns
// when printing is done or given up. printCommand as in FetchSettings: a program with its
// arguments, given the URL as one more argument; empty for the headless browser and lp.
// Anything else, or a URL of more than 519 characters, prints nothing.
void PrintPage(const char* url, const std::string& printCommand);

} // namespace htmlscan
