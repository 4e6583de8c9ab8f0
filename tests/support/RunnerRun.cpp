/*
 * Runs the runner through the shell with its three standard streams tied to files in a new
 * temporary folder, then reads the results back and deletes the folder.
 */
#include "support/RunnerRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string RunnerRun::outText() const
{
    std::string text;
    for (const std::string& line : out) {
        text += line;
        text += '\n';
    }
    return text;
}

RunnerRun runRunner(const std::string& arguments, const std::string& input, const std::string& environment)
{
    char dir[] = "/tmp/zx-runner-run-XXXXXX";
    RunnerRun run;
    if (mkdtemp(dir) == nullptr) {
        ADD_FAILURE() << "no temporary folder for the runner's input and output";
        return run;
    }
    const std::string folder = dir;
    // The unnamed stream closes at the end of this statement, so the input is on disk before the
    // shell opens it.
    std::ofstream(folder + "/input.txt") << input;
    const std::string command = environment + " " + std::string(ZX_RUNNER_PATH) + " " + arguments + " < " + folder +
                                "/input.txt > " + folder + "/out.txt 2> " + folder + "/err.txt";
    const int raw = std::system(command.c_str());
    // system() returns a raw wait status, not an exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2. A raw -1 means no child status was obtained, so
    // it is ruled out before the macros look at it.
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream out(folder + "/out.txt");
    for (std::string line; std::getline(out, line);) {
        run.out.push_back(line);
    }
    std::ifstream err(folder + "/err.txt");
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return run;
}

RunnerRun runRunnerScript(const std::string& script, const std::string& options)
{
    return runRunner("--headless " + options + " --script -", script);
}
