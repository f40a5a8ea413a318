// Quick-save speed: loads a file of 100,000 messages into a list and saves the
// list back, through the real file access and the real commands, once with a
// file in the 8-bit code page and once with a UTF-8 file. Prints the median of
// several runs beside a plain QFile readAll and write of the same bytes,
// measured in the same run as the reference, and checks that the file saved
// is byte for byte the file loaded.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/quicksave.h"
#include "platform/qt/quicksave_file.h"

using namespace murmex;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kMessages = 100000;
constexpr int kRuns = 7;

class VectorList final : public MessageList {
public:
    int count() const override { return static_cast<int>(items.size()); }
    std::optional<std::string> text(int i) const override {
        if (i < 0 || i >= count()) return std::nullopt;
        return items[static_cast<std::size_t>(i)];
    }
    int currentIndex() const override { return -1; }
    void select(int) override {}
    void append(std::string t) override { items.push_back(std::move(t)); }
    bool removeAt(int) override { return false; }
    bool replaceAt(int, std::string) override { return false; }
    void clear() override { items.clear(); }
    std::vector<std::string> items;
};

class CountingBox final : public MessageBox {
public:
    void critical(const std::string& text) override {
        std::fprintf(stderr, "box: %s\n", text.c_str());
        ++shown;
    }
    int shown = 0;
};

// Chat-like messages of 20 to 80 characters; `extra` goes into every tenth.
std::vector<std::string> makeMessages(const std::string& extra) {
    static const char* prefixes[] = {"", "glow1:", "wave:", "red:shake:", "flash2:scroll:"};
    std::vector<std::string> out;
    out.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        std::string m = prefixes[i % 5];
        m += "Selling lobsters " + std::to_string(i) + " ea, trade me";
        if (i % 10 == 0) m += " " + extra;
        m.append(static_cast<std::size_t>(i % 37), '!');
        out.push_back(std::move(m));
    }
    return out;
}

double msSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool writeAll(const QString& path, const std::string& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool runCase(const char* name, const std::string& extra, const QTemporaryDir& dir) {
    const std::string bytes = encodeQuickSave(makeMessages(extra), windows1252());
    const QString path = dir.filePath("quicksave.txt");
    const QString copy = dir.filePath("reference.txt");
    if (!writeAll(path, bytes)) return false;

    std::vector<double> plainRead, plainWrite, load, save;
    bool identical = true;
    CountingBox box;
    for (int run = 0; run < kRuns; ++run) {
        auto t = SteadyClock::now();
        QByteArray all;
        {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return false;
            all = f.readAll();
        }
        plainRead.push_back(msSince(t));

        t = SteadyClock::now();
        {
            QFile f(copy);
            if (!f.open(QIODevice::WriteOnly) || f.write(all) != all.size()) return false;
        }
        plainWrite.push_back(msSince(t));

        QuickSaveFile file(path);
        VectorList list;
        t = SteadyClock::now();
        loadQuickSave(list, file, box);
        load.push_back(msSince(t));
        if (list.count() != kMessages) return false;

        t = SteadyClock::now();
        quickSave(list, file, box);
        save.push_back(msSince(t));
        identical = identical && file.read() == bytes;
    }

    const double pr = median(plainRead), pw = median(plainWrite), l = median(load), s = median(save);
    const double mib = static_cast<double>(bytes.size()) / 1048576.0;
    std::printf("%s: %d messages, %.2f MiB\n", name, kMessages, mib);
    std::printf("  load quick save %7.1f ms   plain QFile readAll %6.1f ms   ratio %5.1f\n", l, pr, l / pr);
    std::printf("  quick save      %7.1f ms   plain QFile write   %6.1f ms   ratio %5.1f\n", s, pw, s / pw);
    std::printf("  saved file identical to the loaded one: %s; boxes shown: %d\n", identical ? "yes" : "NO",
                box.shown);
    return identical && box.shown == 0 && l < 1000.0 && s < 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    std::printf("median of %d runs each; target under 1000 ms for load and for save\n", kRuns);
    bool ok = runCase("8-bit file (Windows-1252)", "caf\u00E9 \u20AC5", dir);
    ok = runCase("UTF-8 file", "\u65E5\u672C \U0001D11E", dir) && ok;
    return ok ? 0 : 1;
}
