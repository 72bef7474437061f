// SPDX-License-Identifier: MIT
// A locale with a decimal comma for tests that must not depend on the process locale.
#pragma once

#include <string>

// Name of a locale whose decimal point is a comma, usable with setlocale: an installed one, or
// de_DE.UTF-8 generated once with localedef into a temporary folder that LOCPATH then names.
// Empty when neither works (the caller skips with a message). Leaves the process in "C".
std::string CommaLocaleName();

// Sets LC_ALL to the named locale for the lifetime of the object, then back to "C".
class ScopedProcessLocale
{
public:
    explicit ScopedProcessLocale(const std::string& name);
    ~ScopedProcessLocale();
    ScopedProcessLocale(const ScopedProcessLocale&) = delete;
    ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;
    bool Active() const { return active; }

private:
    bool active;
};
