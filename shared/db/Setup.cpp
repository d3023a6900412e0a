// norvale-setup: makes the per-user data folder with its resource folder and database (adding
// the fixed tables an existing database lacks) and says where they are. Running it again changes
// nothing.
#include "platform/paths/Paths.h"
#include "shared/db/Schema.h"
#include "shared/settings/Settings.h"

#include <cstdio>
#include <string>

int main() {
    const std::string dataFolder = platform::DataFolder();
    const std::string resourceDir = GetResourceDir();
    const std::string databasePath = GetDatabasePath();
    const std::string databaseFolder = databasePath.substr(0, databasePath.rfind('/'));
    for (const std::string& folder : {dataFolder, resourceDir, databaseFolder})
        if (!folder.empty() && !platform::MakeFolders(folder, 0700)) {
            std::fprintf(stderr, "norvale-setup: cannot make the folder %s\n", folder.c_str());
            return 1;
        }
    if (!db::CreateDatabase(databasePath)) {
        std::fprintf(stderr, "norvale-setup: cannot make the database %s\n", databasePath.c_str());
        return 1;
    }
    std::printf("Data folder: %s\nResource folder: %s\nDatabase: %s\n", dataFolder.c_str(),
                resourceDir.c_str(), databasePath.c_str());
    return 0;
}
