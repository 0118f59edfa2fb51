/*
 * Checks how the ini file and the book file are looked for across several directories, inside a
 * temporary tree built for each test. Set-up makes the tree, moves the process into its work/
 * directory and gives the look-up's global variables known values; tear-down moves back and
 * deletes the tree. A test places files, sets globals such as localFilesOnly or iniDirectory, runs
 * the look-up and compares the globals and the printed text with what it expects. The working
 * directory, the environment and these globals belong to the whole process, so two of these tests
 * cannot run at once in one process.
 */
#include "startup/dataFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "book/state.h"
#include "startup/state.h"

namespace {

// A scratch tree laid out like an installation: work/ is the working directory, the program
// lies in prefix/games/ and its data in prefix/share/games/quon/.
class DataFiles : public testing::Test {
  protected:
    // A failed ASSERT here ends the set-up, and GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quonDataFilesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // mkdir creates one level at a time, so each parent stands before its children in the
        // list.
        for (const char* directory : {"/work", "/prefix", "/prefix/games", "/prefix/share",
                                      "/prefix/share/games", "/prefix/share/games/quon"})
            ASSERT_EQ(mkdir((root + directory).c_str(), 0755), 0) << directory;
        // The old directory must be saved before the chdir below, because TearDown returns to it.
        ASSERT_EQ(getcwd(previousDirectory, sizeof previousDirectory), previousDirectory);
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
        // Both paths end in a slash because the tests append file names to them directly, and
        // because the search list is expected to hold its directories in that form.
        beside = root + "/prefix/games/";
        data = root + "/prefix/share/games/quon/";
        programPath[0] = 0;
        std::snprintf(iniFileName, FILE_NAME_SIZE, "quonx.ini");
        std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "book.bk");
        bookLocation[0] = 0;
        iniDirectory[0] = 0;
        localFilesOnly = false;
        // A value inherited from the shell that runs the tests would change what
        // findSearchDirectories does.
        unsetenv(LOCAL_ONLY_VARIABLE);
        useSearchList({beside, data});
    }

    // Leaves the tree before deleting it, so that the process is not left in a directory that no
    // longer exists. The globals are then reset for other tests in the same program.
    void TearDown() override {
        ASSERT_EQ(chdir(previousDirectory), 0);
        std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        searchDirectoryCount = 0;
        localFilesOnly = false;
        bookLocation[0] = 0;
        iniDirectory[0] = 0;
        std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "book.bk");
    }

    // The places the tests control, instead of the machine's own data directory.
    static void useSearchList(std::initializer_list<std::string> directories) {
        // Starting from zero replaces the list that is there; without it a second call would
        // append to the first.
        searchDirectoryCount = 0;
        for (const std::string& directory : directories)
            std::snprintf(searchDirectories[searchDirectoryCount++], DIRECTORY_SIZE, "%s",
                          directory.c_str());
    }

    // GoogleTest allows ASSERT macros only in functions returning void. A failure leaves this
    // helper but not the calling test, which runs on with the failure recorded.
    static void writeFile(const std::string& path, const std::string& text) {
        FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr) << path;
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // Opens the ini file as start-up does; returns its first line ("" when none was found)
    // and what the look-up printed.
    static std::string openedIni(std::string& printed) {
        // The look-up reports on standard output, so capturing has to start before the call and
        // end before the result is compared.
        testing::internal::CaptureStdout();
        bool notRegular = false;
        FILE* file = openIniFile(notRegular);
        printed = testing::internal::GetCapturedStdout();
        if (file == nullptr)
            return "";
        // fgets keeps the line feed, which is why the expected texts in the tests end in \n.
        char line[64] = "";
        if (std::fgets(line, sizeof line, file) == nullptr)
            line[0] = 0;
        std::fclose(file);
        return line;
    }

    std::string root, beside, data;
    char previousDirectory[4096];
};

} // namespace

// The directory part runs up to and including the last separator, whichever kind it is: in
// a/b\c/quon the last one is the slash after c, so the backslash stays inside the result.
TEST_F(DataFiles, DirectoryPartEndsAtEitherSeparator) {
    struct Case {
        const char* path;
        const char* directory; // nullptr: no directory part
    };
    const Case cases[] = {
        {"/usr/games/quon", "/usr/games/"},
        {"build/quon", "build/"},
        {"C:\\games\\quon.exe", "C:\\games\\"},
        {"a/b\\c/quon", "a/b\\c/"},
        {"/quon", "/"},
        {"quon", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char directory[DIRECTORY_SIZE] = "untouched";
        EXPECT_EQ(findDirectoryPart(c.path, directory, DIRECTORY_SIZE), c.directory != nullptr)
            << c.path;
        if (c.directory != nullptr) {
            EXPECT_STREQ(directory, c.directory) << c.path;
        }
    }
    // /usr/games/ needs 11 characters and a terminator, 12 bytes in all. With room for 8 the
    // function must refuse instead of handing back a shortened directory.
    char small[8];
    EXPECT_FALSE(findDirectoryPart("/usr/games/quon", small, sizeof small));
}

// The path given as argument 0 yields two entries, its own directory and the share/games/quon/
// next to it: prefix/games/ leads to prefix/share/games/quon/. No file named quon is created, so
// the path's text has to be enough.
TEST_F(DataFiles, SearchListRunsFromBesideTheProgramToTheDataDirectories) {
    findSearchDirectories((beside + "quon").c_str());
    EXPECT_FALSE(localFilesOnly);
    char executable[DIRECTORY_SIZE] = "";
    // readlink adds no terminator, so one byte is held back and the zero is written after the
    // length it returns.
    ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    ASSERT_GT(length, 0);
    executable[length] = 0;
    std::string executableDirectory = executable;
    executableDirectory.erase(executableDirectory.rfind('/') + 1);

    // The count is asserted because the lines below index the list.
    ASSERT_EQ(searchDirectoryCount, 4);
    EXPECT_EQ(searchDirectories[0], beside);
    EXPECT_EQ(searchDirectories[1], executableDirectory);
    EXPECT_EQ(searchDirectories[2], data);
    EXPECT_STREQ(searchDirectories[3], installedDataDirectory());

    // Started through the PATH, argument 0 has no directory: the running executable tells.
    findSearchDirectories("quon");
    // Two entries, not six: a new call builds the list afresh, and a bare name contributes neither
    // of the two directories derived from argument 0.
    ASSERT_EQ(searchDirectoryCount, 2);
    EXPECT_EQ(searchDirectories[0], executableDirectory);
    EXPECT_STREQ(searchDirectories[1], installedDataDirectory());
}

// The variable's value matters, not just its presence: 1 and yes switch the mode on, while 0
// leaves it off. When it is on, the search list stays empty.
TEST_F(DataFiles, LocalOnlySwitchLeavesTheWorkingDirectoryAlone) {
    struct Case {
        const char* value; // nullptr: not set
        bool localOnly;
    };
    const Case cases[] = {{nullptr, false}, {"1", true}, {"yes", true}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        if (c.value == nullptr)
            unsetenv(LOCAL_ONLY_VARIABLE);
        else
            setenv(LOCAL_ONLY_VARIABLE, c.value, 1);
        findSearchDirectories((beside + "quon").c_str());
        EXPECT_EQ(localFilesOnly, c.localOnly) << (c.value ? c.value : "unset");
        EXPECT_EQ(searchDirectoryCount == 0, c.localOnly) << (c.value ? c.value : "unset");
    }
    unsetenv(LOCAL_ONLY_VARIABLE);
}

TEST_F(DataFiles, FirstPlaceWithTheIniFileWinsAndIsNamedWhenNotLocal) {
    struct Case {
        bool inWork, inBeside, inData, localOnly;
        const char* winner; // first line of the file read, "" for none
        bool named;
    };
    const Case cases[] = {
        {true, true, true, false, "work\n", false},   // the working directory first, silently
        {false, true, true, false, "beside\n", true}, // then beside the program
        {false, false, true, false, "data\n", true},  // then the data directory
        {false, false, false, false, "", false},      // nowhere: the warning follows
        {false, true, true, true, "", false},         // local only: nothing elsewhere counts
        {true, true, true, true, "work\n", false},    // local only still reads the working one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("expected ") + c.winner);
        // Files of the previous case would otherwise win in this one. The bare name lies in work/,
        // the current directory, and a failing remove is ignored since the file may not be there.
        std::remove("quonx.ini");
        std::remove((beside + "quonx.ini").c_str());
        std::remove((data + "quonx.ini").c_str());
        if (c.inWork)
            writeFile("quonx.ini", "work\n");
        if (c.inBeside)
            writeFile(beside + "quonx.ini", "beside\n");
        if (c.inData)
            writeFile(data + "quonx.ini", "data\n");
        localFilesOnly = c.localOnly;
        std::string printed;
        EXPECT_EQ(openedIni(printed), c.winner);
        // For a case that is not named this value goes unused, so falling back to data does no
        // harm.
        std::string directory = std::string(c.winner) == "beside\n" ? beside : data;
        EXPECT_EQ(printed, c.named ? "Ini file: " + directory + "quonx.ini\n" : "");
        // The loop never resets iniDirectory, so this also checks that a look-up does not keep the
        // directory of the case before.
        EXPECT_EQ(iniDirectory, c.named ? directory : "");
    }
}

TEST_F(DataFiles, IniNameWithDirectoriesIsLookedForUnderEachPlace) {
    ASSERT_EQ(mkdir((data + "conf").c_str(), 0755), 0);
    writeFile(data + "conf/mine.ini", "data\n");
    std::snprintf(iniFileName, FILE_NAME_SIZE, "conf/mine.ini");
    std::string printed;
    EXPECT_EQ(openedIni(printed), "data\n");
    EXPECT_EQ(printed, "Ini file: " + data + "conf/mine.ini\n");
    // The directory recorded is that of the file itself, conf/ included, and not the search list
    // entry it was found under.
    EXPECT_EQ(iniDirectory, data + "conf/");
    // An absolute name is only ever that file.
    std::snprintf(iniFileName, FILE_NAME_SIZE, "/nonexistent/quonx.ini");
    // A decoy with the same last name part in a searched directory: it would be read if the
    // look-up dropped the directory of an absolute name.
    writeFile(data + "quonx.ini", "data\n");
    EXPECT_EQ(openedIni(printed), "");
}

TEST_F(DataFiles, BookIsFoundInTheWorkingDirectoryBesideTheIniFileOrInTheSearchList) {
    // This directory is not in the search list, so a book found here can only have been reached
    // through iniDirectory.
    const std::string other = root + "/other/";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    struct Case {
        const char* name;
        bool inWork, inIniDirectory, inBeside, inData, localOnly;
        std::string location;
    };
    const Case cases[] = {
        {"book.bk", true, true, true, true, false, ""},
        {"book.bk", false, true, true, true, false, other + "book.bk"},
        {"book.bk", false, false, true, true, false, beside + "book.bk"},
        {"book.bk", false, false, false, true, false, data + "book.bk"},
        {"book.bk", false, false, false, false, false, ""},
        {"book.bk", false, true, true, true, true, ""},
        {"/nonexistent/book.bk", false, true, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // The empty string stands for the working directory, since the bare name is relative to
        // it.
        for (const std::string& directory : {std::string(), other, beside, data})
            std::remove((directory + "book.bk").c_str());
        if (c.inWork)
            writeFile("book.bk", "x");
        if (c.inIniDirectory)
            writeFile(other + "book.bk", "x");
        if (c.inBeside)
            writeFile(beside + "book.bk", "x");
        if (c.inData)
            writeFile(data + "book.bk", "x");
        std::snprintf(bookState.fileName, BOOK_NAME_SIZE, "%s", c.name);
        // Set by hand, as if the ini file had been found there, which keeps this test independent
        // of openIniFile.
        std::snprintf(iniDirectory, DIRECTORY_SIZE, "%s", other.c_str());
        localFilesOnly = c.localOnly;
        // A leftover value shows that locateBook writes bookLocation in every case, also when it
        // finds no book elsewhere.
        std::snprintf(bookLocation, BOOK_PATH_SIZE, "stale");
        locateBook();
        EXPECT_EQ(bookLocation, c.location);
    }
}
