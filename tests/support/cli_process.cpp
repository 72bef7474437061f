// SPDX-License-Identifier: MIT
// A child process with its output in files: posix_spawn, then waitpid.
#include "tests/support/cli_process.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>

// Runs a program to its end and hands back its exit status with what it wrote. RunProgram builds
// the child's environment and argument arrays, sends descriptors 1 and 2 to files, and reads those
// files only after waitpid. With files instead of pipes, a child with much output cannot block on
// a full pipe while the parent waits.
extern char** environ;

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Whether the entry "NAME=value" sets one of the names.
bool Sets(const char* entry, const std::vector<std::string>& names)
{
    const std::string_view text(entry);
    // "LANG=C" gives "LANG"; without a '=' find returns npos and the whole entry is the name.
    const std::string_view name = text.substr(0, text.find('='));
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CliResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
    const std::string& folder, const std::vector<std::string>& environment,
    const std::vector<std::string>& unset)
{
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    // envp points into these strings, so variables must stay unchanged until posix_spawn returns.
    for (std::string& v : variables)
        envp.push_back(v.data());
    // unset filters only the inherited entries: with "LANG=C" in environment and "LANG" in unset,
    // the child still gets LANG=C.
    for (char** v = environ; *v; ++v)
        if (!Sets(*v, unset))
            envp.push_back(*v);
    envp.push_back(nullptr);
    std::string path = program;
    std::vector<std::string> copies = arguments;
    // By convention argv[0] is the program itself; the arguments follow from index 1.
    std::vector<char*> argv { path.data() };
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = folder + "/.stdout";
    const std::string errPath = folder + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(
        &actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    CliResult result { -1, {}, {} };
    // Returning here keeps output left in folder by an earlier run from being read as this one's.
    if (spawned != 0)
        return result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A child ended by a signal keeps status -1, but its output is still collected below.
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    return result;
}

std::vector<std::string> ProgramArguments(const QStringList& arguments)
{
    std::vector<std::string> list;
    for (const QString& a : arguments)
        list.push_back(a.toLocal8Bit().toStdString());
    return list;
}
