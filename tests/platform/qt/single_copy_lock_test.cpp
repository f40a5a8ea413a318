// One running copy: a second taker is refused while the first holds the lock,
// and served once it lets go.
#include "platform/qt/single_copy_lock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <functional>

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace murmex {
namespace {

using Outcome = SingleCopyLock::Outcome;

// Sets an environment variable, or unsets it for a null value, while it lives.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable() {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

class SingleCopyLockTest : public ::testing::Test {
protected:
    // A runtime folder and a data folder of the test's own (Linux reads
    // $XDG_RUNTIME_DIR and $XDG_DATA_HOME).
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(data_.isValid());
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString runtimeLock() const { return runtime_.filePath("murmex-pro.lock"); }
    QString dataLock() const {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath("murmex-pro.lock");
    }

    QTemporaryDir runtime_;
    QTemporaryDir data_;
    EnvironmentVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()};
    EnvironmentVariable dataVariable_{"XDG_DATA_HOME", data_.path().toLocal8Bit()};
};

TEST_F(SingleCopyLockTest, ASecondCopyIsRefusedUntilTheFirstLetsGo) {
    Outcome outcome{};
    std::string why;
    std::unique_ptr<SingleCopyLock> first = SingleCopyLock::acquire(&outcome, &why);
    ASSERT_EQ(outcome, Outcome::Acquired) << why;
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(SingleCopyLock::acquire(&outcome, &why), nullptr);
    EXPECT_EQ(outcome, Outcome::HeldByAnotherCopy);
    EXPECT_EQ(SingleCopyLock::acquire(&outcome, &why), nullptr) << "and again";
    EXPECT_EQ(outcome, Outcome::HeldByAnotherCopy);

    first.reset();
    std::unique_ptr<SingleCopyLock> later = SingleCopyLock::acquire(&outcome, &why);
    EXPECT_EQ(outcome, Outcome::Acquired) << why;
    EXPECT_NE(later, nullptr);
}

#if !defined(_WIN32)
constexpr uid_t kAnotherUser = 65534;  // nobody

// Where the runtime folder cannot serve, every copy that meets the same
// trouble finds the lock in the data folder: the second one is still refused.
TEST_F(SingleCopyLockTest, TheLockMovesToTheDataFolderWhereTheRuntimeFolderCannotServe) {
    const bool root = ::geteuid() == 0;
    QTemporaryDir temp;  // where Qt makes a runtime folder when none is set
    const QString madeByQt = temp.filePath(QString("runtime-") + ::getpwuid(::geteuid())->pw_name);
    const struct {
        const char* name;
        std::function<void()> make;
        bool runtimeSet;
    } cases[] = {
        {"a folder in the lock file's place", [&] { ASSERT_TRUE(QDir().mkdir(runtimeLock())); }, true},
        {"a FIFO in the lock file's place",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(runtimeLock()).constData(), 0666), 0); }, true},
        {root ? "a lock file of another user" : "a lock file that cannot be written",
         [&] {
             QFile file(runtimeLock());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.close();
             if (root) {
                 ASSERT_EQ(::chown(QFile::encodeName(runtimeLock()).constData(), kAnotherUser, kAnotherUser),
                           0);
                 ASSERT_EQ(::chmod(QFile::encodeName(runtimeLock()).constData(), 0666), 0);
             } else {
                 ASSERT_EQ(::chmod(QFile::encodeName(runtimeLock()).constData(), 0444), 0);
             }
         },
         true},
        {root ? "no runtime folder, and the one Qt makes is another user's"
              : "no runtime folder, and none can be made",
         [&] {
             if (root) {
                 ASSERT_TRUE(QDir().mkdir(madeByQt));
                 ASSERT_EQ(::chown(QFile::encodeName(madeByQt).constData(), kAnotherUser, kAnotherUser), 0);
             } else {
                 QFile file(madeByQt);  // a file where the folder would be
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             }
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(runtime_.path()).removeRecursively();
        QDir(temp.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime_.path()) && QDir().mkpath(temp.path()));
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        c.make();
        const EnvironmentVariable runtimeSet("XDG_RUNTIME_DIR",
                                             c.runtimeSet ? runtime_.path().toLocal8Bit() : QByteArray());
        const EnvironmentVariable tmp("TMPDIR", temp.path().toLocal8Bit());

        Outcome outcome{};
        std::string why;
        std::unique_ptr<SingleCopyLock> first = SingleCopyLock::acquire(&outcome, &why);
        ASSERT_EQ(outcome, Outcome::Acquired) << why;
        EXPECT_NE(why.find("data folder"), std::string::npos) << why;
        EXPECT_TRUE(QFileInfo(dataLock()).isFile());

        EXPECT_EQ(SingleCopyLock::acquire(&outcome, &why), nullptr);
        EXPECT_EQ(outcome, Outcome::HeldByAnotherCopy) << why;
        first.reset();
        EXPECT_NE(SingleCopyLock::acquire(&outcome, &why), nullptr);
        EXPECT_EQ(outcome, Outcome::Acquired) << why;
    }
}

TEST_F(SingleCopyLockTest, WithoutEitherFolderTheProgramRunsUnlockedAndSaysWhy) {
    ASSERT_TRUE(QDir().mkdir(runtimeLock()));
    // No data folder can be made inside a regular file.
    const QString plain = data_.filePath("plain");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const EnvironmentVariable data("XDG_DATA_HOME", plain.toLocal8Bit());

    Outcome outcome{};
    std::string why;
    EXPECT_EQ(SingleCopyLock::acquire(&outcome, &why), nullptr);
    EXPECT_EQ(outcome, Outcome::Unavailable);
    EXPECT_NE(why.find(runtimeLock().toStdString()), std::string::npos) << why;
    EXPECT_NE(why.find(plain.toStdString()), std::string::npos) << why;
}
#endif

}  // namespace
}  // namespace murmex
