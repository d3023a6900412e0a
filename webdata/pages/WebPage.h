#pragma once

#include <string>

namespace htmlscan {

// A page fetched for a module. A document parsed from a page owns it and frees it with itself.
class WebPage {
public:
    explicit WebPage(std::string url) : url_(std::move(url)) {}

    const char* GetUrl() const { return url_.c_str(); }

private:
    std::string url_;
};

} // namespace htmlscan
