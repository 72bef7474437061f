// SPDX-License-Identifier: MIT
// The executable's folder and the file test, on real files in a temporary folder.
#include "util/util.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/orvane-path-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        // With an error code, a file-system error during cleanup is stored here instead of being
        // thrown out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Copies the probe into folder, runs it and returns its output ("<length> <folder>").
    std::string RunProbeIn(const fs::path& folder)
    {
        fs::create_directories(folder);
        const fs::path copy = folder / "probe";
        fs::copy_file(ORVANE_MODULE_DIR_PROBE, copy, fs::copy_options::overwrite_existing);
        std::string output;
        // The quotes keep a path with a blank, such as the "Orvane Build" folder, one word for the
        // shell.
        FILE* pipe = popen(("'" + copy.string() + "'").c_str(), "r");
        if (!pipe)
            return output;
        std::array<char, 512> chunk;
        size_t n;
        while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
            output.append(chunk.data(), n);
        pclose(pipe);
        return output;
    }

    fs::path root;
};

using ModuleDirectory = TempFolder;

TEST_F(ModuleDirectory, KeepsTheLetterCaseOfTheFolder)
{
    // A lower-cased copy of this folder would not exist on a case-sensitive file system.
    const fs::path folder = root / "Orvane Build" / "MixedCase";
    // The number counts the whole path of the executable, "/probe" included, while the text after
    // it is the folder alone.
    const std::string expected
        = std::to_string((folder / "probe").string().size()) + " " + folder.string();
    EXPECT_EQ(RunProbeIn(folder), expected);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(ModuleDirectory, CopiesAtMost258CharactersButReportsTheWholeLength)
{
    fs::path folder = root;
    // Each pass adds 41 characters, a slash and 40 letters. The 23-character root reaches 310
    // after seven passes, so the expected output is 316 and the folder's first 258 characters.
    while (folder.string().size() < 300)
        folder /= std::string(40, 'd');
    const std::string full = (folder / "probe").string();
    const std::string expected = std::to_string(full.size()) + " " + folder.string().substr(0, 258);
    EXPECT_EQ(RunProbeIn(folder), expected);
}

TEST(ModuleDirectoryBuffer, RespectsASmallCapacity)
{
    // Filled with x so that the zero checked at index 4 must come from the call: five bytes hold
    // four characters and the terminator.
    char small[5] = { 'x', 'x', 'x', 'x', 'x' };
    EXPECT_GT(CUtil::ModuleDirectory(small, sizeof small), 0);
    EXPECT_EQ(small[4], '\0');
    EXPECT_EQ(std::string(small), fs::read_symlink("/proc/self/exe").string().substr(0, 4));
}

using FileExists = TempFolder;

TEST_F(FileExists, TellsFilesFromMissingNamesAndFolders)
{
    const fs::path file = root / "Orvane2.0.chm";
    // The temporary stream is closed at the end of this statement, before the checks look at the
    // file.
    std::ofstream(file) << "help";
    EXPECT_TRUE(CUtil::FileExists(file.c_str()));
    EXPECT_FALSE(CUtil::FileExists((root / "missing.chm").c_str()));
    EXPECT_FALSE(CUtil::FileExists(root.c_str()));
    EXPECT_FALSE(CUtil::FileExists(""));
    EXPECT_FALSE(CUtil::FileExists(nullptr));
}

} // namespace
