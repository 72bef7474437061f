// SPDX-License-Identifier: MIT
// Prints what ModuleDirectory reports for this executable: the returned length, a blank, the
// folder. The path tests copy it to folders of their choosing and run it there.
#include "util/util.h"

#include <cstdio>

int main()
{
    char folder[260] = "untouched";
    const int length = CUtil::ModuleDirectory(folder, sizeof folder);
    printf("%d %s", length, folder);
    return 0;
}
