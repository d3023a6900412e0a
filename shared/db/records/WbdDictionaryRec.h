#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One web-data module known to the system, with the user's login at its site.
struct CWbdDictionaryRec {
    static constexpr std::string_view Table = "WbdDictionary";
    static constexpr std::string_view AssignedKey = "WbdID";

    int32_t WbdID = 0;    // assigned by the database
    std::string WbdName;  // file name of the module
    std::string SiteName; // empty: the module name up to its first '.'
    std::string UID;      // login name at the site
    std::string PWD;      // password at the site, only ever in its protected form
    std::string SiteURL;
    std::string SiteRegistryURL; // sign-up page

    static constexpr auto Columns() {
        return std::tuple{db::Column{"WbdID", &CWbdDictionaryRec::WbdID},
                          db::Column{"WbdName", &CWbdDictionaryRec::WbdName},
                          db::Column{"SiteName", &CWbdDictionaryRec::SiteName},
                          db::Column{"UID", &CWbdDictionaryRec::UID},
                          db::Column{"PWD", &CWbdDictionaryRec::PWD},
                          db::Column{"SiteURL", &CWbdDictionaryRec::SiteURL},
                          db::Column{"SiteRegistryURL", &CWbdDictionaryRec::SiteRegistryURL}};
    }
};
