// Web-data modules, the modules of a data source, and the user's site logins.
#include "shared/db/records/DataSourceConfigurationRec.h"
#include "shared/db/records/WbdDictionaryRec.h"
#include "shared/queries/LoginSecret.h"
#include "shared/queries/QueryKit.h"

namespace {

using Module = CWbdDictionaryRec;
using Configuration = CDataSourceConfigurationRec;

std::optional<Module> ModuleById(CDBAccess& access, int wbdId) {
    return queries::SelectFirst<Module>(access, "WHERE \"WbdID\" = ?", wbdId);
}

// Should several modules share a name, the one with the lowest WbdID is taken, so repeated lookups
// agree.
std::optional<Module> ModuleByName(CDBAccess& access, const std::string& wbdName) {
    return queries::SelectFirst<Module>(access, "WHERE \"WbdName\" = ? ORDER BY \"WbdID\"", wbdName);
}

// What stands for a site without a name: the module's file name up to its first '.'.
std::string SiteNameOr(const std::string& siteName, const std::string& wbdName) {
    // "quotes.site.wbd" gives "quotes". Without a '.', find returns npos and substr keeps the
    // whole name.
    return siteName.empty() ? wbdName.substr(0, wbdName.find('.')) : siteName;
}

// Reads all rows before returning, in the order that SetSourceWbds numbered them. Errors pass
// through to the callers' db::Attempt.
std::vector<Configuration> ConfigurationOf(CDBAccess& access, int dataSourceId) {
    return db::SelectRecords<Configuration>(
        queries::OpenDatabase(access), db::QuoteName(Configuration::Table),
        "WHERE \"DataSourceID\" = ? ORDER BY \"WbdOrder\" ASC", dataSourceId);
}

} // namespace

std::string CDBAccess::GetWbdName(int wbdId) {
    return db::Attempt(std::string(), [&] {
        auto module = ModuleById(*this, wbdId);
        return module ? module->WbdName : std::string();
    });
}

std::string CDBAccess::GetWbdSiteName(int wbdId) {
    return db::Attempt(std::string(), [&] {
        auto module = ModuleById(*this, wbdId);
        return module ? SiteNameOr(module->SiteName, module->WbdName) : std::string();
    });
}

std::string CDBAccess::GetSiteNameByWbdName(const std::string& wbdName) {
    return db::Attempt(std::string(), [&] {
        auto module = ModuleByName(*this, wbdName);
        return module ? SiteNameOr(module->SiteName, wbdName) : std::string();
    });
}

int CDBAccess::GetWbdId(const std::string& wbdName) {
    return db::Attempt(-1, [&] {
        auto module = ModuleByName(*this, wbdName);
        return module ? module->WbdID : -1;
    });
}

// The outs are written only after the password has been opened, so on -1 both keep their old
// values. An empty stored password opens as empty and counts as success.
int CDBAccess::GetWbdLogin(int wbdId, std::string& user, std::string& password) {
    return db::Attempt(-1, [&] {
        auto module = ModuleById(*this, wbdId);
        if (!module)
            return -1;
        std::optional<std::string> clear = queries::OpenPassword(module->PWD);
        if (!clear)
            return -1;
        user = module->UID;
        password = std::move(*clear);
        return 0;
    });
}

int CDBAccess::SetWbdLogin(int wbdId, const std::string& user, const std::string& password) {
    return db::Attempt(-1, [&] {
        // Sealing comes before the update, so when no key is available the stored login stays as
        // it was.
        std::optional<std::string> sealed = queries::SealPassword(password);
        if (!sealed)
            return -1;
        int changed =
            queries::Execute(queries::OpenDatabase(*this),
                             "UPDATE \"WbdDictionary\" SET \"UID\" = ?, \"PWD\" = ? WHERE \"WbdID\" = ?",
                             user, *sealed, wbdId);
        // SQLite counts the rows that the WHERE matched, even if their values stay the same.
        // Saving an unchanged login therefore gives 0, and an unknown wbdId gives -1.
        return changed > 0 ? 0 : -1;
    });
}

void CDBAccess::ListSourceWbdNames(int dataSourceId, std::vector<std::string>& names) {
    // The result replaces whatever names held, and a database error leaves it empty.
    names = db::Attempt(std::vector<std::string>(), [&] {
        std::vector<std::string> found;
        // GetWbdName gives "" for a module without a dictionary row. The entry is still added, so
        // positions match those from ListSourceWbdIds.
        for (const Configuration& row : ConfigurationOf(*this, dataSourceId))
            found.push_back(GetWbdName(row.WbdID));
        return found;
    });
}

void CDBAccess::ListSourceWbdIds(int dataSourceId, std::vector<int>& wbdIds) {
    wbdIds = db::Attempt(std::vector<int>(), [&] {
        std::vector<int> found;
        for (const Configuration& row : ConfigurationOf(*this, dataSourceId))
            found.push_back(row.WbdID);
        return found;
    });
}

void CDBAccess::SetSourceWbds(int dataSourceId, const std::vector<int>& wbdIds) {
    // One transaction: a failure halfway must not leave the source without its modules.
    db::Attempt(0, [&] {
        SQLite::Database& database = queries::OpenDatabase(*this);
        db::WriteTransaction transaction(database);
        queries::Execute(database, "DELETE FROM \"DataSourceConfiguration\" WHERE \"DataSourceID\" = ?",
                         dataSourceId);
        // The position in the list becomes WbdOrder: for source 5, the modules {7, 3} are stored
        // as (5, 7, 0) and (5, 3, 1). An empty list inserts nothing and leaves the source without
        // modules.
        for (size_t order = 0; order < wbdIds.size(); ++order)
            db::InsertRecord(database,
                             Configuration{dataSourceId, wbdIds[order], static_cast<int32_t>(order)});
        transaction.commit();
        return 0;
    });
}
