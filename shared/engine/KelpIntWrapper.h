#pragma once

class AttrList;
class DefinitionNode;

// The process's binding of the web-data engine libkelp.so, loaded at run time from the program
// folder and kept loaded until the process ends. An entry that the library does not export stays
// null.
struct KelpIntWrapper {
    using StartKelpFn = int (*)();
    using ShutdownKelpFn = void (*)();
    using WbdIntFn = int (*)(const char* wbdName, AttrList* input, AttrList* output);
    using WbdCallBackFn = void (*)();
    using LoadKelpbedFn = DefinitionNode* (*)(const char* fileName);
    using FreeKelpbedFn = void (*)(DefinitionNode* root);
    using CreateAttrsFn = AttrList* (*)();
    using DestroyAttrsFn = void (*)(AttrList* list);

    StartKelpFn StartKelp = nullptr;
    ShutdownKelpFn ShutdownKelp = nullptr;
    WbdIntFn wbdInt = nullptr;
    WbdCallBackFn wbdCallBack = nullptr; // the engine exports none; never called
    LoadKelpbedFn loadKelpbed = nullptr;
    FreeKelpbedFn freeKelpbed = nullptr;
    CreateAttrsFn createAttrs = nullptr;
    DestroyAttrsFn destroyAttrs = nullptr;
};

// The binding: the first successful call loads <program folder>/libkelp.so and looks up the
// eight entries. Null when the library cannot be loaded; the next call tries again.
const KelpIntWrapper* GetKelpIntWrapper();
