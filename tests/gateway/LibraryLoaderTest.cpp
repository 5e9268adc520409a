/*
 * Tests LibraryLoader against the two stub builds named by STUB_COMPLETE and STUB_MISSING. A
 * complete library yields a function table that calls into it and can resolve extra symbols. A
 * library missing a required function is refused, with that function named in the error, and paths
 * that are no library are refused with the path named. Path resolution prefers an explicit path,
 * then the environment variable, then a library beside the executable. The fixture clears the
 * variable for each test and restores it afterwards.
 */
#include "gateway/LibraryLoader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using velmora::LibraryLoader;

namespace {

class LibraryLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CTest points this at the build's library; each test sets what it needs.
        m_savedVariable = qgetenv(LibraryLoader::kEnvironmentVariable);
        qunsetenv(LibraryLoader::kEnvironmentVariable);
    }
    void TearDown() override
    {
        // An empty saved value is treated as absent, so the variable is left unset.
        if (!m_savedVariable.isEmpty())
            qputenv(LibraryLoader::kEnvironmentVariable, m_savedVariable);
    }

private:
    QByteArray m_savedVariable;
};

TEST_F(LibraryLoaderTest, LoadsACompleteLibrary)
{
    LibraryLoader loader;
    ASSERT_TRUE(loader.load(QStringLiteral(STUB_COMPLETE))) << loader.errorString().toStdString();
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_TRUE(loader.errorString().isEmpty());
    ASSERT_NE(loader.table(), nullptr);
    EXPECT_EQ(loader.table()->IsMDlogined(), 42) << "the table calls into the loaded library";
    EXPECT_EQ(loader.table()->GetOffsetFlagByFilter("A1", '1', "rb2410", '0'), '0');

    // setDataDirectory() hands back a callable because the complete stub exports
    // simSetDataDirectory; stubDataDirectory reads the stored string back to prove the call
    // landed.
    ASSERT_NE(loader.setDataDirectory(), nullptr);
    loader.setDataDirectory()("/tmp/velmora-home");
    auto dataDirectory = reinterpret_cast<const char *(*)()>(loader.resolve("stubDataDirectory"));
    ASSERT_NE(dataDirectory, nullptr);
    EXPECT_STREQ(dataDirectory(), "/tmp/velmora-home");
    EXPECT_EQ(loader.resolve("noSuchSymbol"), nullptr);

    EXPECT_FALSE(loader.load(QStringLiteral(STUB_COMPLETE))) << "a second load is refused";
    // The refused second load keeps the first library loaded.
    EXPECT_TRUE(loader.isLoaded());
    loader.unload();
    EXPECT_EQ(loader.table(), nullptr);
}

TEST_F(LibraryLoaderTest, RefusesALibraryMissingAFunction)
{
    LibraryLoader loader;
    EXPECT_FALSE(loader.load(QStringLiteral(STUB_MISSING)));
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(loader.table(), nullptr);
    EXPECT_EQ(loader.setDataDirectory(), nullptr);
    EXPECT_TRUE(loader.errorString().contains(QLatin1String("ReqQryParkedOrder")))
        << loader.errorString().toStdString();
    EXPECT_EQ(loader.libraryPath(), QStringLiteral(STUB_MISSING));

    // Refusal leaves nothing behind: the same loader takes a good library afterwards.
    EXPECT_TRUE(loader.load(QStringLiteral(STUB_COMPLETE)));
    loader.unload();
}

TEST_F(LibraryLoaderTest, RefusesFilesThatAreNoLibrary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = folder.filePath(QStringLiteral("libtraderapi.so"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();

    // A text file with a library's name, a file that does not exist and a directory are each
    // refused.
    for (const QString &path :
         {text, folder.filePath(QStringLiteral("absent.so")), folder.path()}) {
        LibraryLoader loader;
        EXPECT_FALSE(loader.load(path)) << path.toStdString();
        EXPECT_EQ(loader.table(), nullptr);
        EXPECT_TRUE(loader.errorString().contains(path)) << loader.errorString().toStdString();
    }
}

TEST_F(LibraryLoaderTest, PathRules)
{
    // Finds the executable's own directory through /proc/self/exe, so this expectation depends on
    // Linux.
    const QString beside =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() +
        QStringLiteral("/libtraderapi.so");
    EXPECT_EQ(LibraryLoader::defaultPath(), beside);
    EXPECT_EQ(LibraryLoader::resolvePath({}), beside);

    qputenv(LibraryLoader::kEnvironmentVariable, "/opt/other/libtraderapi.so");
    EXPECT_EQ(LibraryLoader::resolvePath({}), QStringLiteral("/opt/other/libtraderapi.so"));
    EXPECT_EQ(LibraryLoader::resolvePath(QStringLiteral("/x/lib.so")), QStringLiteral("/x/lib.so"))
        << "the command line wins over the environment";

    // A bare name is never handed to the linker's search path.
    EXPECT_EQ(LibraryLoader::resolvePath(QStringLiteral("libfoo.so")),
              QDir::current().absoluteFilePath(QStringLiteral("libfoo.so")));
}

} // namespace
