#include "webdata/engine/Kelp.h"

#include "platform/paths/Paths.h"
#include "webdata/engine/DefinitionFolder.h"
#include "webdata/engine/DefinitionSection.h"

extern "C" {

DefinitionNode* loadKelpbed(const char* fileName) {
    try {
        kelp::DefinitionFolder folder(platform::ProgramFolder() + "/wbd");
        return kelp::LoadDefinitions(folder.Reader(), fileName);
    } catch (...) {
        return nullptr;
    }
}

void freeKelpbed(DefinitionNode* root) {
    // Every node is one of the engine's sections; only a section without a parent is a root.
    auto* section = static_cast<DefinitionSection*>(root);
    if (section && !section->Parent())
        delete static_cast<DefinitionRoot*>(section);
}
}
