#include "platform/qt/quicksave_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <string>
#include <vector>

#include "../../core/fakes.h"
#ifdef _WIN32
#include "held_file.h"
#endif

namespace murmex {
namespace {

using namespace std::string_literals;
using Messages = std::vector<std::string>;
using testing::FakeList;
using testing::FakeMessageBox;

class QuickSaveFileTest : public ::testing::Test {
protected:
    QString path(const char* name = kQuickSaveFileName) const {
        return dir_.filePath(QString::fromUtf8(name));
    }

    static void put(const QString& file, const std::string& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }

    static std::string onDisk(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return "<cannot open>";
        return f.readAll().toStdString();
    }

    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------
// Reading

TEST_F(QuickSaveFileTest, ReadsEveryByteBeyondNulsAndLineEnds) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string bytes = "a\r\n\0b\r\n"s + all + all;
    put(path(), bytes);
    EXPECT_EQ(QuickSaveFile(path()).read(), bytes);
}

TEST_F(QuickSaveFileTest, AnEmptyFileIsReadAsNoBytesNotAsAFailure) {
    put(path(), "");
    EXPECT_EQ(QuickSaveFile(path()).read(), "");
}

TEST_F(QuickSaveFileTest, RefusesWhatIsNotAReadableFile) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    put(path("plain"), "x");
    struct Case {
        const char* name;
        QString path;
    };
    std::vector<Case> cases = {
        {"missing", path()},
        {"a folder", path("folder")},
        {"inside a regular file", path("plain") + "/quicksave.txt"},
    };
#ifndef _WIN32
    ASSERT_TRUE(QFile::link("/dev/zero", path("endless")));
    cases.push_back({"a device that never ends", path("endless")});
    // Opening a FIFO would wait for a writer, with the window frozen.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    cases.push_back({"a FIFO", path("fifo")});
#endif
    for (const auto& c : cases) EXPECT_EQ(QuickSaveFile(c.path).read(), std::nullopt) << c.name;
}

TEST_F(QuickSaveFileTest, RefusesAFileOverTheLimit) {
    constexpr qint64 kLimit = 1000;
    put(path("at"), std::string(kLimit, 'a'));
    put(path("over"), std::string(kLimit + 1, 'a'));
    EXPECT_EQ(QuickSaveFile(path("at"), kLimit).read(), std::string(kLimit, 'a'));
    EXPECT_EQ(QuickSaveFile(path("over"), kLimit).read(), std::nullopt);
}

// ---------------------------------------------------------------------------
// Replacing

TEST_F(QuickSaveFileTest, ReplacesTheWholeFileWithExactlyTheBytes) {
    put(path(), std::string(5000, 'o'));
    QuickSaveFile file(path());

    const std::string bytes = "short\r\n\0\xFF\r\n"s;
    ASSERT_TRUE(file.replace(bytes));
    EXPECT_EQ(onDisk(path()), bytes);

    ASSERT_TRUE(file.replace(""));
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(QFileInfo(path()).size(), 0);

    EXPECT_EQ(entries(), QStringList{kQuickSaveFileName});  // no temporary file left behind
}

TEST_F(QuickSaveFileTest, CreatesAMissingFile) {
    ASSERT_TRUE(QuickSaveFile(path()).replace("a\r\n"));
    EXPECT_EQ(onDisk(path()), "a\r\n");
}

TEST_F(QuickSaveFileTest, CannotWhereNoFileCanBeMade) {
    put(path("plain"), "x");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    EXPECT_FALSE(QuickSaveFile(path("plain") + "/quicksave.txt").replace("a\r\n"));
    EXPECT_FALSE(QuickSaveFile(path("folder")).replace("a\r\n"));
    EXPECT_EQ(onDisk(path("plain")), "x");
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
}

#ifdef _WIN32
// Another program (an editor, a virus scanner) holds the file open and shares
// it with nobody, as Windows lets a program do: it can be neither read nor
// replaced meanwhile.
TEST_F(QuickSaveFileTest, AFileHeldOpenByAnotherProgramIsLeftAsItIs) {
    const std::string old = "glow1:old list\r\nsecond\r\n";
    put(path(), old);
    QuickSaveFile file(path());
    {
        const testing::HeldFile held(path());
        ASSERT_TRUE(held.isHeld());
        EXPECT_EQ(file.read(), std::nullopt);
        EXPECT_FALSE(file.replace("new\r\n"));
    }

    EXPECT_EQ(onDisk(path()), old);
    EXPECT_EQ(entries(), QStringList{kQuickSaveFileName});
    EXPECT_TRUE(file.replace("new\r\n"));
    EXPECT_EQ(onDisk(path()), "new\r\n");
}
#else
// While it lives, no file of this process can grow beyond `bytes`: the write
// that would cross the limit fails with EFBIG, as on a full disk, instead of
// raising SIGXFSZ. Keep nothing else that writes files inside its scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool set() const { return set_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool set_ = false;
};

TEST_F(QuickSaveFileTest, AWriteStoppedHalfWayLeavesTheOldFile) {
    // Qt buffers small writes and hands large ones straight to the system; the
    // short write shows in a different call on each road.
    const struct {
        const char* name;
        rlim_t limit;
        std::size_t size;
        bool fits;
    } cases[] = {
        {"small write, stopped at the flush", 100, 1000, false},
        {"large write, stopped half-way", 64 * 1024, 200 * 1000, false},
        {"a write that just fits the limit", 1000, 1000, true},
    };
    const std::string old = "glow1:old list\r\nsecond\r\n";
    for (const auto& c : cases) {
        put(path(), old);
        QuickSaveFile file(path());
        const std::string bytes(c.size, 'n');
        bool replaced = false;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.set()) << c.name;
            replaced = file.replace(bytes);
        }
        EXPECT_EQ(replaced, c.fits) << c.name;
        const std::string now = onDisk(path());
        EXPECT_TRUE(now == (c.fits ? bytes : old)) << c.name << ": the file holds " << now.size() << " bytes";
        EXPECT_EQ(entries(), QStringList{kQuickSaveFileName}) << c.name;
    }
}
#endif

// ---------------------------------------------------------------------------
// The path and the commands over the real file

TEST(QuickSavePathTest, LiesBesideTheProgramWhateverTheCurrentFolder) {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QFileInfo info(QuickSaveFile().path());
    QDir::setCurrent(before);
    EXPECT_EQ(info.fileName(), "quicksave.txt");
    EXPECT_TRUE(info.isAbsolute());
    // The build folder keeps it unless it was made group-writable (umask 002).
    const QString programFolder = QCoreApplication::applicationDirPath();
    EXPECT_EQ(info.absolutePath(), keepsQuickSave(programFolder)
                                       ? programFolder
                                       : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

#ifndef _WIN32
constexpr uid_t kAnotherUser = 65534;  // nobody

TEST_F(QuickSaveFileTest, OnlyAFolderOfTheUsersOwnThatNoOneElseCanWriteKeepsTheFile) {
    struct Case {
        const char* name;
        mode_t mode;
        bool ofAnotherUser;
        bool keeps;
    };
    std::vector<Case> cases = {
        {"private", 0700, false, true},
        {"readable by all", 0755, false, true},
        {"writable by the group", 0770, false, false},
        {"writable by all, as /var/tmp", 0777, false, false},
        {"writable by all but sticky, as /tmp", 01777, false, false},
    };
    if (::geteuid() == 0) {
        cases.push_back({"of another user", 0755, true, false});
    } else {
        cases.push_back({"not writable", 0500, false, false});
    }
    for (const Case& c : cases) {
        const QString folder =
            dir_.filePath(QString("folder %1%2").arg(c.mode, 0, 8).arg(c.ofAnotherUser ? " other" : ""));
        ASSERT_TRUE(QDir().mkdir(folder)) << folder.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0) << c.name;
        if (c.ofAnotherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kAnotherUser, kAnotherUser), 0);
        }
        EXPECT_EQ(keepsQuickSave(folder), c.keeps) << c.name;
    }
    EXPECT_FALSE(keepsQuickSave(path("missing")));
    put(path("plain"), "x");
    EXPECT_FALSE(keepsQuickSave(path("plain")));
}

// Another user put a link named quicksave.txt where the program looks for
// the file, leading to a file of the user's (~/.ssh/authorized_keys, say).
TEST_F(QuickSaveFileTest, AnotherUsersLinkIsNeitherReadNorWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a link of another user's takes root";
    const std::string secret = "ssh-ed25519 AAAA the user's key\n";
    put(path("private"), secret);
    auto link = [&](const char* name, const QString& to, bool ofAnotherUser) {
        ASSERT_TRUE(QFile::link(to, path(name))) << name;
        if (ofAnotherUser) {
            ASSERT_EQ(::lchown(QFile::encodeName(path(name)).constData(), kAnotherUser, kAnotherUser), 0);
        }
    };
    link("foreign", path("private"), true);
    link("relative", "private", true);
    link("own, to a foreign one", path("foreign"), false);  // the user's link, re-pointed on the way
    link("own", path("private"), false);
    const struct {
        const char* name;
        const char* foreign;  // the link of another user's on its way
    } refused[] = {
        {"foreign", "foreign"},
        {"relative", "relative"},
        {"own, to a foreign one", "foreign"},
    };
    for (const auto [name, foreign] : refused) {
        QuickSaveFile file(path(name));
        EXPECT_EQ(file.read(), std::nullopt) << name;
        EXPECT_FALSE(file.replace("glow1:the list\r\n")) << name;
        EXPECT_EQ(foreignLink(path(name)), path(foreign)) << name;
        FakeList list({"mine"});
        FakeMessageBox box;
        loadQuickSave(list, file, box);
        quickSave(list, file, box);
        EXPECT_EQ(list.items, Messages{"mine"}) << name;
        EXPECT_EQ(box.shown, (Messages{"Error Opening File!", "Error Saving File!"})) << name;
    }
    EXPECT_EQ(onDisk(path("private")), secret);

    // The user's own link is followed, as the user meant it.
    QuickSaveFile own(path("own"));
    EXPECT_EQ(foreignLink(path("own")), std::nullopt);
    EXPECT_EQ(own.read(), secret);
    EXPECT_TRUE(own.replace("a\r\n"));
    EXPECT_EQ(onDisk(path("private")), "a\r\n");
    EXPECT_TRUE(QFileInfo(path("own")).isSymLink());
}
#endif

TEST_F(QuickSaveFileTest, SavesAndLoadsThroughTheCommands) {
    QuickSaveFile file(path());
    FakeMessageBox box;
    const FakeList saved({"glow1:wave:hello", "\u00E9 \u20AC \u00DF"});
    quickSave(saved, file, box);
    EXPECT_EQ(onDisk(path()), "glow1:wave:hello\r\n\xE9 \x80 \xDF\r\n");

    FakeList list({"mine"});
    loadQuickSave(list, file, box);
    EXPECT_EQ(list.items, (Messages{"mine", "glow1:wave:hello", "\u00E9 \u20AC \u00DF"}));
    EXPECT_TRUE(box.shown.empty());
}

// Files that another program wrote: each line is one message, and a save then
// writes the file this program always writes, which loads the same again.
TEST_F(QuickSaveFileTest, LoadsFilesFromOtherProgramsLineByLineAndSavesThemAsUsual) {
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        }
        return out;
    };
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"LF line ends", "one\ncaf\xE9\ntwo\n"},
        {"CR line ends", "one\rcaf\xE9\rtwo"},
        {"UTF-16 LE", utf16(u"one\r\ncaf\u00E9\r\ntwo\r\n", false)},
        {"UTF-16 BE", utf16(u"one\ncaf\u00E9\ntwo", true)},
    };
    const Messages messages = {"one", "caf\u00E9", "two"};
    for (const auto& f : files) {
        put(path(), f.bytes);
        QuickSaveFile file(path());
        FakeMessageBox box;
        FakeList list;
        loadQuickSave(list, file, box);
        EXPECT_EQ(list.items, messages) << f.name;

        quickSave(list, file, box);
        EXPECT_EQ(onDisk(path()), "one\r\ncaf\xE9\r\ntwo\r\n") << f.name;
        FakeList again;
        loadQuickSave(again, file, box);
        EXPECT_EQ(again.items, messages) << f.name;
        EXPECT_TRUE(box.shown.empty()) << f.name;
    }
}

TEST_F(QuickSaveFileTest, LoadsTheLinesAroundNulBytes) {
    put(path(), "a\r\nb\0c\r\n\0\r\nd"s);
    QuickSaveFile file(path());
    FakeList list;
    FakeMessageBox box;
    loadQuickSave(list, file, box);
    EXPECT_EQ(list.items, (Messages{"a", "bc", "d"}));
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(QuickSaveFileTest, TheCommandsReportWhatTheFileCannotDo) {
    put(path("plain"), "x");
    QuickSaveFile missing(path());
    QuickSaveFile unwritable(path("plain") + "/quicksave.txt");
    FakeList list({"mine"});
    list.current = 0;
    FakeMessageBox box;

    loadQuickSave(list, missing, box);
    quickSave(list, unwritable, box);

    EXPECT_EQ(box.shown, (Messages{"Error Opening File!", "Error Saving File!"}));
    EXPECT_EQ(list.items, (Messages{"mine"}));
    EXPECT_EQ(list.current, 0);
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// ---------------------------------------------------------------------------
// The busy cursor

std::optional<Qt::CursorShape> overrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

// Notes the override cursor each box is shown with.
class CursorNotingBox final : public MessageBox {
public:
    void critical(const std::string& text) override {
        shown.push_back(text);
        shapes.push_back(overrideShape());
    }
    Messages shown;
    std::vector<std::optional<Qt::CursorShape>> shapes;
};

TEST(BusyCursorTest, ShowsTheWaitCursorWhileItLivesAndPutsBackTheOneBefore) {
    CursorNotingBox box;
    ASSERT_EQ(overrideShape(), std::nullopt);
    {
        const BusyCursor busy(box);
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(overrideShape(), std::nullopt);

    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        const BusyCursor outer(box);
        {
            const BusyCursor inner(box);
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor) << "the outer one still lives";
    }
    EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(overrideShape(), std::nullopt);
}

TEST_F(QuickSaveFileTest, ABoxOfTheBusyCommandHasTheUsualPointer) {
    CursorNotingBox box;
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));  // some cursor of the program's own
    {
        BusyCursor busy(box);
        FakeList list;
        QuickSaveFile missing(path());
        loadQuickSave(list, missing, busy);
        EXPECT_EQ(overrideShape(), Qt::CrossCursor);
    }
    EXPECT_EQ(overrideShape(), Qt::CrossCursor) << "put back once, not twice";
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(box.shown, Messages{"Error Opening File!"});
    EXPECT_EQ(box.shapes, std::vector<std::optional<Qt::CursorShape>>{Qt::CrossCursor});
}

}  // namespace
}  // namespace murmex
