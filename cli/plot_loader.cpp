// SPDX-License-Identifier: MIT
// Finding the plot module and loading it into orvane-cli.
#include "cli/plot_loader.h"

#include "cli/cli_support.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SelfPath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    return std::string(path, static_cast<size_t>(length));
}

} // namespace

std::string FindPlotModule(const std::string& selfPath)
{
    const size_t slash = selfPath.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string folder = selfPath.substr(0, slash + 1);
    for (const char* relative : { kPlotModuleName, kPlotModuleInstalled }) {
        const std::string candidate = folder + relative;
        struct stat status;
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode)
            && access(candidate.c_str(), R_OK) == 0)
            return candidate;
    }
    return std::string();
}

int RunPlotModule(int* argc, char** argv)
{
    const std::string module = FindPlotModule(SelfPath());
    if (module.empty()) {
        fprintf(stderr, "orvane-cli: the plot module %s is missing beside orvane-cli or in %s\n",
            kPlotModuleName, kPlotModuleInstalled);
        return kExitFailure;
    }
    // Every symbol is bound now, so that a broken module fails here with a message and not
    // later in the middle of a picture. The module stays loaded until the process ends: its
    // objects (the GUI application among them) are destroyed at exit.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        fprintf(stderr, "orvane-cli: could not load %s: %s\n", module.c_str(),
            error ? error : "unknown error");
        return kExitFailure;
    }
    const auto entry = reinterpret_cast<PlotModuleEntry>(dlsym(handle, kPlotModuleEntry));
    if (!entry) {
        fprintf(stderr, "orvane-cli: %s has no entry point %s\n", module.c_str(), kPlotModuleEntry);
        return kExitFailure;
    }
    return entry(argc, argv);
}
