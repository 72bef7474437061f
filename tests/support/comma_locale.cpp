// SPDX-License-Identifier: MIT
// Finds or generates a locale with a decimal comma (de_DE.UTF-8) for the locale tests.
#include "tests/support/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

bool HasDecimalComma(const char* name)
{
    if (!setlocale(LC_ALL, name))
        return false;
    const bool comma = localeconv()->decimal_point[0] == ',';
    setlocale(LC_ALL, "C");
    return comma;
}

// The generated locale's folder, removed when the test program ends.
struct GeneratedLocaleFolder
{
    std::string path;
    ~GeneratedLocaleFolder()
    {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

std::string FindOrGenerate()
{
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8" })
        if (HasDecimalComma(name))
            return name;

    static GeneratedLocaleFolder folder;
    char pattern[] = "/tmp/orvane-locale-XXXXXX";
    if (!mkdtemp(pattern))
        return std::string();
    folder.path = pattern;
    const std::string command
        = "localedef -i de_DE -f UTF-8 '" + folder.path + "/de_DE.UTF-8' >/dev/null 2>&1";
    // localedef may report warnings with a nonzero status and still write a usable locale.
    (void)std::system(command.c_str());
    setenv("LOCPATH", folder.path.c_str(), 1);
    return HasDecimalComma("de_DE.UTF-8") ? "de_DE.UTF-8" : std::string();
}

} // namespace

std::string CommaLocaleName()
{
    static const std::string name = FindOrGenerate();
    return name;
}

ScopedProcessLocale::ScopedProcessLocale(const std::string& name)
    : active(!name.empty() && setlocale(LC_ALL, name.c_str()) != nullptr)
{ }

ScopedProcessLocale::~ScopedProcessLocale()
{
    setlocale(LC_ALL, "C");
}
