/*
 * Checks the engine as a shared library, opened with dlopen and reached through the names that
 * dlsym finds. One case copies the engine into temporary folders to show which neighbours it needs
 * in order to load. The others share a fixture that opens the built library, binds four entries
 * and closes it again, so lists and trees must be released before the case ends. The loading case
 * depends on the page library not being in the process yet and therefore has to run before the
 * rest.
 */
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/DefinitionNode.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// libhtmlscan.so is found in wbd/ beside the engine, or the engine does not load. Run first, before
// any case has loaded the page library into this process.
TEST(KelpLibraryStartTest, TheEngineDoesNotLoadWithoutThePageLibrary) {
    // RTLD_NOLOAD only reports whether the library is already loaded. A loaded copy would satisfy
    // the engine's dependency and make the failure below impossible.
    ASSERT_EQ(dlopen("libhtmlscan.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    const fs::path folder = fs::temp_directory_path() / ("kelp-alone-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path engine = KELP_LIBRARY;
    fs::copy_file(engine, folder / engine.filename());
    // This dependency is supplied, so the page library is the one left out on purpose.
    fs::copy_file(engine.parent_path() / "libvxattr.so", folder / "libvxattr.so");
    void* alone = dlopen((folder / engine.filename()).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_EQ(alone, nullptr);
    if (alone)
        dlclose(alone);

    // A second folder: the dynamic linker remembers the folders it found missing.
    const fs::path whole = folder / "whole";
    fs::create_directories(whole / "wbd");
    fs::copy_file(engine, whole / engine.filename());
    fs::copy_file(engine.parent_path() / "libvxattr.so", whole / "libvxattr.so");
    fs::copy_file(engine.parent_path() / "wbd" / "libhtmlscan.so", whole / "wbd" / "libhtmlscan.so");
    void* beside = dlopen((whole / engine.filename()).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(beside, nullptr) << dlerror();
    EXPECT_NE(dlsym(beside, "wbdInt"), nullptr);
    EXPECT_EQ(dlsym(beside, "wbdCallBack"), nullptr);
    if (beside)
        dlclose(beside);
    fs::remove_all(folder);
}

// The engine as the programs bind it: loaded at run time and looked up by name.
class KelpLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        handle = dlopen(KELP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        load = reinterpret_cast<decltype(load)>(dlsym(handle, "loadKelpbed"));
        free = reinterpret_cast<decltype(free)>(dlsym(handle, "freeKelpbed"));
        create = reinterpret_cast<decltype(create)>(dlsym(handle, "createAttrs"));
        destroy = reinterpret_cast<decltype(destroy)>(dlsym(handle, "destroyAttrs"));
        // A failed ASSERT here skips the case, but TearDown still runs; that is why it tests the
        // handle for null.
        ASSERT_TRUE(load && free && create && destroy);
    }
    void TearDown() override {
        if (handle)
            dlclose(handle);
    }

    // The function pointers below are valid only while this handle is open.
    void* handle = nullptr;
    DefinitionNode* (*load)(const char*) = nullptr;
    void (*free)(DefinitionNode*) = nullptr;
    AttrList* (*create)() = nullptr;
    void (*destroy)(AttrList*) = nullptr;
};

TEST_F(KelpLibraryTest, ExportsOnlyTheEngineEntries) {
    // Looked up by their mangled names, C++ functions inside the engine must not be found. A
    // changed signature changes the mangled name, so the string has to follow it or the check
    // proves nothing.
    EXPECT_EQ(dlsym(handle, "_ZN4kelp15LoadDefinitionsERKSt8functionIFSt8optionalINS_14DefinitionFileEERKNSt7"
                            "__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEEPKcPb"),
              nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN8platform13ProgramFolderB5cxx11Ev"), nullptr);
    AttrList* list = create();
    ASSERT_NE(list, nullptr);
    list->Set("KEY", "value", 0);
    EXPECT_STREQ(list->GetString("KEY"), "value");
    destroy(list);
}

// The definition file is read from wbd/ beside the running program, whatever the current folder.
TEST_F(KelpLibraryTest, LoadsFromTheModuleFolderBesideTheProgram) {
    const fs::path wbd = fs::canonical("/proc/self/exe").parent_path() / "wbd";
    fs::create_directories(wbd);
    const std::string name = "kelpbed-test-" + std::to_string(getpid()) + ".inf";
    std::ofstream(wbd / name) << "{NYSE\nC = SC\n}\n";
    // Moves away from the program's folder, so a lookup relative to the current directory would
    // fail. The change holds for the whole process.
    ASSERT_EQ(chdir("/"), 0);

    DefinitionNode* root = load(name.c_str());
    // The file is deleted before the tree is examined, so the values below must come from memory.
    fs::remove(wbd / name);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), name.c_str());
    // The section is written "NYSE" in the file and is found in lower case.
    ASSERT_NE(root->FindChild("nyse"), nullptr);
    EXPECT_STREQ(root->FindChild("nyse")->GetString("C"), "SC");
    free(root);

    // A missing file gives an empty root instead of null: no children, null for a text and -1 for
    // a number. The caller still has to free it.
    DefinitionNode* missing = load(name.c_str());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetChildCount(), 0);
    EXPECT_EQ(missing->GetString("C"), nullptr);
    EXPECT_EQ(missing->GetInt("M"), -1);
    free(missing);
    free(nullptr);
}

} // namespace
