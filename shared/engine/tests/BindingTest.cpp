// The binding as a program meets it: a real process started from a program folder that has the
// engine and its tree, the engine alone, or neither.
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

// Copies the probe into the folder and runs it there, collecting its standard output.
ProbeRun RunProbeIn(const std::string& folder) {
    fs::copy_file(BINDING_PROBE, folder + "/probe", fs::copy_options::overwrite_existing);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = folder + "/probe";
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    ProbeRun run;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

void CopyInto(const char* file, const std::string& folder) {
    fs::copy_file(file, folder + "/" + fs::path(file).filename().string());
}

// A program folder with the engine and the attribute-list library beside the program and the
// page library in wbd/, which the engine loads.
void CopyEngineInto(const std::string& folder) {
    CopyInto(KELP_LIBRARY, folder);
    CopyInto(VXATTR_LIBRARY, folder);
    fs::create_directory(folder + "/wbd");
    CopyInto(HTMLSCAN_LIBRARY, folder + "/wbd");
}

TEST(BindingTest, WithoutTheEngineTheProgramSaysSoAndEnds) {
    db::testing::TempFolder folder;
    ProbeRun run = RunProbeIn(folder.Path());
    EXPECT_EQ(run.output, "message: kelp.dll is missing.\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(BindingTest, AnEngineThatGivesNoTreeEndsTheProgram) {
    db::testing::TempFolder folder;
    CopyInto(KELP_WITHOUT_TREE, folder.Path());
    ProbeRun run = RunProbeIn(folder.Path());
    EXPECT_EQ(run.output, "message: kelpbed.inf is missing\n");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(BindingTest, AMissingDefinitionFileGivesAnEmptyTree) {
    db::testing::TempFolder folder;
    CopyEngineInto(folder.Path());
    ProbeRun run = RunProbeIn(folder.Path());
    EXPECT_EQ(run.output, "sections: 0\ncurrencies: $\n");
    EXPECT_EQ(run.exitCode, 3);
}

TEST(BindingTest, TheTreeComesFromTheProgramFoldersWbd) {
    db::testing::TempFolder folder;
    CopyEngineInto(folder.Path());
    queries::testing::WriteFile(folder.File("wbd"), "kelpbed.inf",
                                "{Tokyo\nC = SC\nCURRENCY = JPY\n}\n{London\nCURRENCY = GBP\n}\n");
    ProbeRun run = RunProbeIn(folder.Path());
    EXPECT_EQ(run.output, "sections: 2\ncurrencies: JPY GBP $\n");
    EXPECT_EQ(run.exitCode, 3);
}

} // namespace
