/*
 * Tests how HomeFolder chooses its root folder, creates the sub-folders and builds file paths, and
 * how homeOption finds the home path on a command line. Environment variables are changed only
 * through ScopedEnv, so each test leaves the process environment as it found it.
 */
#include "config/HomeFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace velmora;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    // The constructor records whether the variable was set, and its old value, before changing it.
    // A null QByteArray means unset, unlike an empty value, which would still be put.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name))
    {
        m_had = qEnvironmentVariableIsSet(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // The old value is restored only if the variable existed. A variable that was absent is
    // removed again rather than left set to an empty string.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // This points at the caller's string and is not copied, so the name must outlive the guard.
    const char *m_name;
    QByteArray m_old;
    bool m_had = false;
};

} // namespace

// The order of choice is: an explicit option, then the environment variable, then the given
// executable folder if it exists, then XDG_DATA_HOME/velmora. When XDG_DATA_HOME is not an
// absolute path, ~/.local/share/velmora is used instead.
TEST(HomeFolderTest, OptionThenEnvironmentThenExecutableFolderThenXdg)
{
    QTemporaryDir dir;
    const QString option = dir.filePath("option");
    const QString env = dir.filePath("env");
    const QString exe = dir.filePath("bin");
    const QString xdg = dir.filePath("xdg");
    // Only the executable folder is created, so "absent" later stands for an executable folder
    // that cannot be used.
    QDir().mkpath(exe);

    const ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.toUtf8());
    {
        const ScopedEnv home(HomeFolder::EnvironmentVariable, env.toUtf8());
        EXPECT_EQ(HomeFolder::resolve(option, exe).root(), option);
        EXPECT_EQ(HomeFolder::resolve({}, exe).root(), env);
    }
    // Guards are destroyed in reverse order, so this unset lasts to the end of the test and the
    // outer XDG guard restores its variable last.
    const ScopedEnv noHome(HomeFolder::EnvironmentVariable, QByteArray());
    EXPECT_EQ(HomeFolder::resolve({}, exe).root(), exe);
    // No usable executable folder: the XDG data folder.
    EXPECT_EQ(HomeFolder::resolve({}, dir.filePath("absent")).root(), xdg + "/velmora");
    {
        const ScopedEnv relative("XDG_DATA_HOME", "relative/path");
        EXPECT_EQ(HomeFolder::resolve({}, dir.filePath("absent")).root(),
                  QDir::homePath() + "/.local/share/velmora");
    }
    // The real executable's folder when none is given.
    EXPECT_EQ(HomeFolder::executableDir(),
              QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2));
}

// ensureFolders creates the root, including missing parent folders, and the four sub-folders, and
// it succeeds again when they already exist. It fails with an error text when the root path is an
// existing file, or when there is no root.
TEST(HomeFolderTest, EnsureFoldersCreatesTheFourSubFolders)
{
    QTemporaryDir dir;
    HomeFolder home(dir.filePath("a/b/home"));
    ASSERT_TRUE(home.ensureFolders()) << home.errorString().toStdString();
    for (const char *sub : {"ini", "oem", "Sounds", "log"})
        EXPECT_TRUE(QFileInfo(home.root() + "/" + QString::fromLatin1(sub)).isDir()) << sub;
    EXPECT_EQ(home.iniFile("BaseConfig.ini"), home.root() + "/ini/BaseConfig.ini");
    EXPECT_EQ(home.oemFile("Caption.ini"), home.root() + "/oem/Caption.ini");
    EXPECT_EQ(home.soundFile("Trade.wav"), home.root() + "/Sounds/Trade.wav");
    EXPECT_TRUE(home.ensureFolders()); // again: nothing to do

    // A file where the folder should be.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HomeFolder blocked(dir.filePath("file"));
    EXPECT_FALSE(blocked.ensureFolders());
    EXPECT_FALSE(blocked.errorString().isEmpty());
    // A default-constructed HomeFolder has no root, so ensureFolders fails.
    EXPECT_FALSE(HomeFolder().ensureFolders());
}

// homeOption accepts "--home PATH" and "--home=PATH" anywhere before "--", skipping other options
// on the way. It gives an empty string when the value is missing, when the option comes after
// "--", or when there are no arguments.
TEST(HomeFolderTest, HomeOptionFromArguments)
{
    struct Case
    {
        std::vector<const char *> argv;
        const char *expected;
    };
    const Case cases[] = {{{"velmora", "--home", "/h1"}, "/h1"},
                          {{"velmora", "--traderapi", "x", "--home=/h2"}, "/h2"},
                          {{"velmora", "--home"}, ""},
                          {{"velmora", "--", "--home", "/h3"}, ""},
                          {{"velmora"}, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(HomeFolder::homeOption(int(c.argv.size()), c.argv.data()), c.expected);
}
