// SPDX-License-Identifier: MIT
// Finding the plot program and replacing orvane-cli by it.
#include "cli/plot_program.h"

#include "cli/cli_support.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Locates the plot program relative to the running executable and turns the current process into
// it, or returns a failure code when there is none to run.
std::string SelfPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so its return value bounds the string. A failed read
    // gives an empty path, in which FindPlotProgram finds no slash.
    if (length <= 0)
        return std::string();
    return std::string(path, static_cast<size_t>(length));
}

} // namespace

std::string FindPlotProgram(const std::string& selfPath)
{
    const size_t slash = selfPath.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // The slash is kept: /usr/bin/orvane-cli gives /usr/bin/, to which either name is appended.
    const std::string folder = selfPath.substr(0, slash + 1);
    for (const char* relative : { kPlotProgramName, kPlotProgramInstalled }) {
        const std::string candidate = folder + relative;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

int RunPlotProgram(char** argv)
{
    const std::string program = FindPlotProgram(SelfPath());
    if (program.empty()) {
        fprintf(stderr, "orvane-cli: the plot program %s is missing beside orvane-cli or in %s\n",
            kPlotProgramName, kPlotProgramInstalled);
        return kExitFailure;
    }
    // A successful execv discards unwritten stdio buffers, so pending output must go out first.
    fflush(stdout);
    execv(program.c_str(), argv);
    const int error = errno;
    fprintf(stderr, "orvane-cli: could not run %s: %s\n", program.c_str(), strerror(error));
    return kExitFailure;
}
