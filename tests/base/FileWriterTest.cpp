// The all-or-nothing file writer: the folder named where no file can be made
// in it, and a replaced file's owner, group and permissions kept.

#include "base/FileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Exceptions.h"
#include "tests/support/FixtureFiles.h"

namespace karvello {
namespace {

// The message of the writer's failure to start on path, run as the user
// uid where that is given (which needs the superuser), in a process of its
// own; empty where it started.
std::string CreateFailure(const std::string& path, uid_t uid = 0) {
    if (uid == 0) {
        return test::ThrownMessage([&] { AtomicFileWriter writer(path); });
    }
    int channel[2];
    if (pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string message = "cannot become the other user";
        if (setgid(uid) == 0 && setuid(uid) == 0) {
            message = test::ThrownMessage([&] { AtomicFileWriter writer(path); });
        }
        const ssize_t written = write(channel[1], message.data(), message.size());
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string message;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return message;
}

TEST(AtomicFileWriterTest, AFolderThatTakesNoFileIsNamedAsTheReason) {
    const test::TempFolder folder;
    const std::string missing = folder.Path("missing");
    EXPECT_EQ(CreateFailure(missing + "/maps.emf"),
              "Cannot create file \"" + missing +
                  "/maps.emf\". No file can be made in the folder \"" + missing +
                  "\": No such file or directory.");

    // A file anyone may write, in a folder no one but its owner may: the
    // file would do, the folder does not take the new one beside it.
    const std::string locked = folder.Path("locked");
    std::filesystem::create_directory(locked);
    const std::string target = folder.Write("locked/maps.svg", "old");
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(chmod(std::filesystem::path(locked).parent_path().c_str(), 0755), 0);
    // The superuser writes anywhere: the test runs as nobody then.
    const uid_t as = geteuid() == 0 ? 65534 : 0;
    EXPECT_EQ(CreateFailure(target, as), "Cannot create file \"" + target +
                                             "\". No file can be made in the folder \"" + locked +
                                             "\": Permission denied.");
    EXPECT_EQ(folder.Read("locked/maps.svg"), "old");
    chmod(locked.c_str(), 0755);
}

TEST(AtomicFileWriterTest, AReplacedFileKeepsItsOwnerGroupAndPermissions) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file another owner needs the superuser";
    }
    const test::TempFolder folder;
    const std::string target = folder.Write("maps.emf", "old");
    ASSERT_EQ(chown(target.c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    WriteWholeFile(target, "new");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Read("maps.emf"), "new");

    // A new file is the writer's own, with the usual permissions.
    const std::string fresh = folder.Path("fresh.emf");
    WriteWholeFile(fresh, "new");
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
}

} // namespace
} // namespace karvello
