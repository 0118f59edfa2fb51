// Opening a named file for reading: a regular file opens, anything else is refused at once.
#include "notation/fileInput.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
// an implementation that waits would hang this test rather than fail it.
TEST(FileInput, OnlyARegularFileOpensAndAFifoDoesNotWait) {
    char pattern[] = "/tmp/quonFileInputXXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string regular = directory + "/games.pgn";
    const std::string fifo = directory + "/fifo";
    const std::string device = directory + "/device";
    FILE* written = std::fopen(regular.c_str(), "w");
    ASSERT_NE(written, nullptr);
    std::fputs("1. e4 *\n", written);
    std::fclose(written);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to a character device, so this case covers a name that reaches something
    // other than a regular file only through a symbolic link.
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    const struct {
        std::string name;
        bool opens;
        bool notRegular;
    } cases[] = {
        {regular, true, false},
        {fifo, false, true},
        {directory, false, true},
        {device, false, true},
        {directory + "/none", false, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the check below passes only if the call
        // sets the flag itself, for a missing file too.
        bool notRegular = !c.notRegular;
        FILE* file = openRegularFile(c.name.c_str(), notRegular);
        EXPECT_EQ(file != nullptr, c.opens) << c.name;
        EXPECT_EQ(notRegular, c.notRegular) << c.name;
        if (file != nullptr) {
            char line[16] = "";
            EXPECT_NE(std::fgets(line, sizeof line, file), nullptr);
            EXPECT_STREQ(line, "1. e4 *\n");
            std::fclose(file);
        }
    }
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

} // namespace
