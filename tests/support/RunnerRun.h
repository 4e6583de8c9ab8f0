#pragma once

// The runner started as its own process on a script (or any arguments), run to its end, and what it printed.

#include <string>
#include <vector>

struct RunnerRun {
    int status = -1;               // its exit status; -1 when it did not exit by itself (a signal)
    std::vector<std::string> out;  // standard output, line by line (a script prints one per command)
    std::string err;               // standard error, whole

    // Standard output as one text, its lines joined by newlines.
    std::string outText() const;
};

// Runs the runner with these arguments and `input` on its standard input; `environment` (assignments such as
// "DISPLAY=:9") goes before the command.
RunnerRun runRunner(const std::string& arguments, const std::string& input = "", const std::string& environment = "");

// Runs the runner headless on a script given on its standard input, with these further options; a script
// run has a fresh writable folder of its own and the generated resources of the build.
RunnerRun runRunnerScript(const std::string& script, const std::string& options = "");
