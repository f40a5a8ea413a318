// One running copy: a second taker is refused while the first holds the lock,
// and served once it lets go.
#include "platform/qt/single_copy_lock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace murmex {
namespace {

using Outcome = SingleCopyLock::Outcome;

class SingleCopyLockTest : public ::testing::Test {
protected:
    // A runtime folder of the test's own (Linux reads $XDG_RUNTIME_DIR).
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

    QTemporaryDir runtime_;
    QByteArray saved_;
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
TEST_F(SingleCopyLockTest, AnUnusableRuntimeFolderLetsTheProgramRunAndSaysWhy) {
    // A lock file that cannot be opened: a directory of that name.
    ASSERT_TRUE(QDir(runtime_.path()).mkdir("murmex-pro.lock"));
    Outcome outcome{};
    std::string why;
    EXPECT_EQ(SingleCopyLock::acquire(&outcome, &why), nullptr);
    EXPECT_EQ(outcome, Outcome::Unavailable);
    EXPECT_NE(why.find("murmex-pro.lock"), std::string::npos) << why;
}
#endif

}  // namespace
}  // namespace murmex
