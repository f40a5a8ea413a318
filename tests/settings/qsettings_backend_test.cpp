#include "settings/qt/qsettings_backend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include "backend_contract.h"

namespace murmex {
namespace {

using namespace murmex::testing;

void copyTree(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to)) << to.toStdString();
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.isDir())
            copyTree(entry.filePath(), target);
        else
            ASSERT_TRUE(QFile::copy(entry.filePath(), target)) << target.toStdString();
    }
}

// What is on the disk in the folder now, under a name never used before. Qt
// keeps every INI file it has parsed, keyed by the path it was opened by, and
// trusts that copy while the file's size and time stamp look unchanged; two
// writes of the same length within one time-stamp tick would be served from
// it. A back end over a fresh name reads what is really on the disk, as the
// next run of the program would.
QString diskView(const QTemporaryDir& folder, const QTemporaryDir& elsewhere) {
    static int views = 0;
    const QString view = elsewhere.path() + "/view" + QString::number(++views);
    copyTree(folder.path(), view);
    return view;
}

// While it lives, the user's config folder is the given one, for the native
// store (on Linux, $XDG_CONFIG_HOME).
class ConfigFolder {
public:
    explicit ConfigFolder(const QString& folder) : saved_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }
    ~ConfigFolder() { qputenv("XDG_CONFIG_HOME", saved_); }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

private:
    QByteArray saved_;
};

constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// A store of INI files in a temporary folder, laid out as the Linux native
// store is: <folder>/Murmex Pro/<entry>.conf.
class IniFolderStore {
public:
    SettingsBackend& thisRun() { return backend; }
    std::unique_ptr<SettingsBackend> nextRun() const {
        return std::make_unique<QSettingsBackend>(diskView());
    }

    // Each file <name>.conf in the program's folder that holds the one value
    // <name>/<name> is the entry <name>; any other file or folder, an empty
    // program's folder included, is listed by its path after a "?".
    std::set<std::string> entries() const {
        std::set<std::string> found;
        const QString view = diskView();
        for (const QFileInfo& item : QDir(dir.path()).entryInfoList(kEverything)) {
            if (item.fileName() != "Murmex Pro" || !item.isDir()) {
                found.insert("?" + item.fileName().toStdString());
                continue;
            }
            const QFileInfoList files = QDir(item.filePath()).entryInfoList(kEverything);
            if (files.isEmpty()) found.insert("?Murmex Pro/");
            for (const QFileInfo& file : files) {
                const QString name = file.completeBaseName();
                const QSettings stored(view + "/Murmex Pro/" + file.fileName(), QSettings::IniFormat);
                if (file.isFile() && file.suffix() == "conf" &&
                    stored.allKeys() == QStringList{name + "/" + name})
                    found.insert(name.toStdString());
                else
                    found.insert("?Murmex Pro/" + file.fileName().toStdString());
            }
        }
        return found;
    }
    std::string storedText(const std::string& entry) const {
        const QString name = QString::fromStdString(entry);
        return QSettings(diskView() + "/Murmex Pro/" + name + ".conf", QSettings::IniFormat)
            .value(name + "/" + name)
            .toString()
            .toStdString();
    }

    QString diskView() const { return murmex::diskView(dir, elsewhere); }
    QString storeFolder() const { return dir.path() + "/Murmex Pro"; }
    QString fileOf(const char* entry) const { return storeFolder() + "/" + entry + ".conf"; }
    // Puts a file where the entry's store lives, as an editor would.
    void writeFile(const char* entry, const QByteArray& content) {
        ASSERT_TRUE(QDir().mkpath(storeFolder()));
        QFile file(fileOf(entry));
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    QByteArray fileContent(const char* entry) const {
        QFile file(fileOf(entry));
        return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
    }
    // An entry's store that cannot be read: a folder where its file should be.
    void makeUnreadable(const char* entry) { ASSERT_TRUE(QDir().mkpath(fileOf(entry))); }

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QSettingsBackend backend{dir.path()};
};

INSTANTIATE_TYPED_TEST_SUITE_P(IniFolder, SettingsBackendContract, IniFolderStore);

// What only a store of files has: a native store whose folder comes from the
// desktop, files that an editor or a mishap may leave in any state.
class QSettingsBackendTest : public ::testing::Test, public IniFolderStore {
protected:
    ProgramValues values;
    std::string rate = kDefaultRate;
};

TEST_F(QSettingsBackendTest, NativeStoreKeepsEachEntryAsItsOwnApplication) {
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "the native store is a folder of files on Linux only";
#endif
    const ConfigFolder config(dir.path());
    QSettingsBackend native;
    // The very file of QSettings' own native store. Qt settles its folders at
    // its first use in a process: before any QSettings::setPath.
    EXPECT_EQ(native.fileOf("Delay"),
              QSettings(QSettings::NativeFormat, QSettings::UserScope, "Murmex Pro", "Delay").fileName());
    EXPECT_EQ(native.fileOf("Delay"), fileOf("Delay"));
    expectEachEntryOnItsOwnForTheNextRun(*this, native);
}

TEST_F(QSettingsBackendTest, ReadsOnlyTheUsersOwnEntries) {
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "the native store is a folder of files on Linux only";
#endif
    QTemporaryDir system;
    const ConfigFolder config(dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Murmex Pro").setValue("Delay/Delay", "7");
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Murmex Pro", "Way").setValue("Way/Way", "3");

    QSettingsBackend native;
    EXPECT_EQ(native.read("Delay", "Delay", "Delay"), "");
    EXPECT_EQ(native.read("Way", "Way", "Way"), "");
}

TEST_F(QSettingsBackendTest, ReadsACommaValueEditedByHand) {
    // Unquoted, QSettings reads "2,5" as a list of two texts.
    writeFile("Way", "[Way]\nWay=2,5\n");
    writeFile("Delay", "[Delay]\nDelay=2.5\n");
    EXPECT_EQ(backend.read("Way", "Way", "Way"), "2,5");

    Settings(backend, kDeDe, values).loadAll(rate);
    EXPECT_EQ(values.sendWay, SendWay::Random);
    EXPECT_EQ(values.delaySeconds, 0);  // the point is no decimal separator in de_DE

    ProgramValues enUs;
    Settings(backend, kEnUs, enUs).loadAll(rate);
    EXPECT_EQ(enUs.sendWay, SendWay::TopToBottom);
    EXPECT_EQ(enUs.delaySeconds, 2);
}

TEST_F(QSettingsBackendTest, AnUnreadableStoreGivesTheFirstStartOutcomes) {
    makeUnreadable("Delay");
    makeUnreadable("Way");
    makeUnreadable("TxtTime");
    EXPECT_EQ(backend.read("Delay", "Delay", "Delay"), std::nullopt);

    values.sendWay = SendWay::OnlySelected;
    std::string typed = "7";
    Settings(backend, kEnUs, values).loadAll(typed);
    EXPECT_EQ(values.delaySeconds, 1);
    EXPECT_EQ(values.sendWay, SendWay::OnlySelected);
    EXPECT_EQ(typed, "7");
}

TEST_F(QSettingsBackendTest, AFailedWriteIsReportedAndTheOtherEntriesStand) {
    Settings settings(backend, kEnUs, values);
    ASSERT_TRUE(settings.saveWayAndDelay(SendWay::BottomToTop, "4"));
    ASSERT_TRUE(settings.saveRate("abc"));
    ASSERT_TRUE(QFile::remove(fileOf("Delay")));
    makeUnreadable("Delay");

    EXPECT_FALSE(settings.saveWayAndDelay(SendWay::Random, "6"));
    EXPECT_EQ(backend.read("Way", "Way", "Way"), "2");  // written before the failed "Delay"
    EXPECT_EQ(backend.read("TxtTime", "TxtTime", "TxtTime"), "abc");
    EXPECT_TRUE(QFileInfo(fileOf("Delay")).isDir());

    // Once the file can be written again, so can the entry.
    ASSERT_TRUE(QDir(fileOf("Delay")).removeRecursively());
    EXPECT_TRUE(settings.saveWayAndDelay(SendWay::OnlySelected, "7"));
    const std::unique_ptr<SettingsBackend> later = nextRun();
    EXPECT_EQ(later->read("Delay", "Delay", "Delay"), "7");
    EXPECT_EQ(later->read("Way", "Way", "Way"), "3");
}

#ifndef _WIN32
// Opening a FIFO for reading waits until something opens it for writing. So
// that a read that opens it fails the test instead of hanging it, this opens
// the FIFO for writing every few seconds until it is stopped.
class FifoWatchdog {
public:
    explicit FifoWatchdog(QByteArray fifo)
        : thread_([this, fifo = std::move(fifo)] {
              std::unique_lock lock(mutex_);
              while (!wake_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; })) {
                  opened_ = true;
                  const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
              }
          }) {}
    ~FifoWatchdog() { stop(); }
    // Whether the watchdog had to let a reader go.
    bool stop() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return opened_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool opened_ = false;
    std::thread thread_;
};

TEST_F(QSettingsBackendTest, AFileThatIsNoSettingsFileIsNeitherOpenedNorOverwritten) {
    const QByteArray kept = "[Delay]\nDelay=4\n";
    auto padded = [&](qint64 size) { return kept + "#" + QByteArray(size - kept.size() - 2, 'x') + "\n"; };
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
    } cases[] = {
        {"a FIFO",
         [](const QString& file) { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }},
        // A device of its own, not a link to /dev/zero: a write that went
        // through a link would replace the system's device.
        {"a device that never ends",
         [](const QString& file) {
             if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
                 ASSERT_TRUE(QDir().mkdir(file)) << "making a device takes root: a folder in its place";
             }
         }},
        {"a folder", [](const QString& file) { ASSERT_TRUE(QDir().mkdir(file)); }},
        {"one byte over 64 KiB",
         [&](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QFile::WriteOnly));
             f.write(padded(QSettingsBackend::kMaxFileBytes + 1));
         }},
        {"a FIFO as its lock file",
         [&](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QFile::WriteOnly));
             f.write(kept);
             ASSERT_EQ(::mkfifo(QFile::encodeName(file + ".lock").constData(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        QTemporaryDir caseDir;
        const QString store = caseDir.path() + "/Murmex Pro";
        ASSERT_TRUE(QDir().mkpath(store));
        const QString file = store + "/Delay.conf";
        c.make(file);
        const QFileInfo before(file);
        QSettingsBackend caseBackend(caseDir.path());
        ProgramValues loaded;
        FifoWatchdog watchdog(QFile::encodeName(QFileInfo(file).isFile() ? file + ".lock" : file));

        EXPECT_EQ(caseBackend.read("Delay", "Delay", "Delay"), std::nullopt) << c.name;
        Settings(caseBackend, kEnUs, loaded).loadDelay();
        EXPECT_EQ(loaded.delaySeconds, 1) << c.name << ": the outcome of a store that cannot be read";
        EXPECT_FALSE(caseBackend.write("Delay", "Delay", "Delay", "5")) << c.name;

        EXPECT_FALSE(watchdog.stop()) << c.name << ": opened, and waited for a writer";
        const QFileInfo after(file);
        EXPECT_EQ(after.isFile(), before.isFile()) << c.name;
        EXPECT_EQ(after.size(), before.size()) << c.name;
        EXPECT_EQ(QDir(store).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
                  c.name == std::string("a FIFO as its lock file") ? 2 : 1)
            << c.name << ": nothing written beside it";
    }

    // Up to the limit, a file is read as usual.
    writeFile("Delay", padded(QSettingsBackend::kMaxFileBytes));
    ASSERT_EQ(QFileInfo(fileOf("Delay")).size(), QSettingsBackend::kMaxFileBytes);
    EXPECT_EQ(backend.read("Delay", "Delay", "Delay"), "4");
}
#endif

TEST_F(QSettingsBackendTest, AMalformedStoreIsNeitherReadNorOverwritten) {
    const QByteArray content = "[Delay]\nDelay=4\nNote=kept\n[broken\n";
    writeFile("Delay", content);

    EXPECT_EQ(backend.read("Delay", "Delay", "Delay"), std::nullopt);
    Settings(backend, kEnUs, values).loadDelay();
    EXPECT_EQ(values.delaySeconds, 1);

    EXPECT_FALSE(backend.write("Delay", "Delay", "Delay", "5"));
    EXPECT_EQ(fileContent("Delay"), content);
}

}  // namespace
}  // namespace murmex
