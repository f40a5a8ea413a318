// Quick-save speed and memory, at two sizes.
//
// 100,000 messages: loads a file of chat-like messages into a list and saves
// the list back, through the real file access and the real commands, once with
// a file in the 8-bit code page and once with a UTF-8 file. Prints the median
// of several runs beside a plain QFile readAll and write of the same bytes,
// measured in the same run as the reference, and checks that the file saved is
// byte for byte the file loaded.
//
// At the size limit of the file (64 MiB): one line of 64 MiB in the 8-bit code
// page; the same in UTF-8, its one character outside the code page at the very
// end, so that a save converts it all before it falls back to UTF-8; one line
// of UTF-16; and 2,000,000 lines of one character. Each file is loaded into a
// QListWidget set up as the main window's, which is then painted, and the list
// is saved back. Every figure comes from a process of its own, so that its peak
// memory (above what the process held when the step began) is its own. The
// references are measured the same way in the same run: for a load, QFile::
// readAll and QByteArray::split; for a save, one copy of the file's bytes
// written through QSaveFile, as the save writes them. For the many lines also
// what the widget itself costs, whatever fills it: QListWidget::addItems of the
// same lines ready-made, and a paint; and collecting its items' texts, joined
// into the file's bytes and written the same way.
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/quicksave.h"
#include "platform/qt/quicksave_file.h"
#include "ui/qt_message_list.h"

using namespace murmex;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kMessages = 100000;
constexpr int kRuns = 7;
constexpr int kLimitRuns = 3;
constexpr std::size_t kLimit = static_cast<std::size_t>(QuickSaveFile::kDefaultMaxBytes);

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

std::optional<std::string> readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll().toStdString();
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

// ---------------------------------------------------------------------------
// At the size limit: one step in a process of its own

// A field of /proc/self/status in KiB; nullopt where there is none (not Linux).
std::optional<long long> statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long long kib = 0;
    while (status >> name) {
        if (name == field + ":" && status >> kib) return kib;
        status.ignore(1 << 20, '\n');
    }
    return std::nullopt;
}

// Starts the peak resident size (VmHWM) again from what is resident now.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5" << std::flush);
}

struct Step {
    double ms = 0;
    double peakMiB = -1;  // below 0: not measured here
    int boxes = 0;
};

// The steps a child process takes, by name. Each sets up what it needs, and
// only the step itself is timed and its memory measured.
int measureStep(const std::string& step, const QString& path) {
    QListWidget widget;  // as the main window has it
    widget.setUniformItemSizes(true);
    widget.setSelectionMode(QAbstractItemView::SingleSelection);
    widget.resize(492, 253);
    widget.show();
    QCoreApplication::processEvents();
    QtMessageList list(widget);
    QuickSaveFile file(path);
    CountingBox box;

    QByteArray bytes;
    QStringList lines;
    if (step == "save") {
        loadQuickSave(list, file, box);
        widget.grab();
    } else if (step == "write" || step == "widget-load" || step == "widget-save") {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        bytes = f.readAll();
        if (step != "write") {
            for (const QByteArray& line : bytes.split('\n'))
                if (!line.isEmpty() && line != "\r") lines << QString::fromUtf8(line.chopped(1));
            bytes.clear();
        }
        if (step == "widget-save") {
            widget.addItems(lines);
            lines.clear();
            widget.grab();
        }
    }
    auto writeThroughSaveFile = [&path](const QByteArray& out) {
        QSaveFile f(path + ".copy");
        return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit();
    };

    const std::optional<long long> before = statusKiB("VmRSS");
    const bool peakReset = before && resetPeak();
    const auto start = SteadyClock::now();
    if (step == "load") {
        loadQuickSave(list, file, box);
        widget.grab();  // the paint that froze the window
    } else if (step == "read") {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 1;
        const QList<QByteArray> pieces = f.readAll().split('\n');
        if (pieces.isEmpty()) return 1;
    } else if (step == "widget-load") {
        widget.addItems(lines);
        widget.grab();
    } else if (step == "save") {
        quickSave(list, file, box);
    } else if (step == "write") {
        if (!writeThroughSaveFile(QByteArray(bytes.constData(), bytes.size()))) return 1;
    } else if (step == "widget-save") {
        QStringList texts;
        texts.reserve(widget.count());
        for (int i = 0; i < widget.count(); ++i) texts << widget.item(i)->text();
        if (!writeThroughSaveFile((texts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()))
            return 1;
    } else {
        return 1;
    }
    Step figures;
    figures.ms = msSince(start);
    const std::optional<long long> peak = statusKiB("VmHWM");
    if (peakReset && peak) figures.peakMiB = static_cast<double>(*peak - *before) / 1024.0;
    figures.boxes = box.shown;
    std::printf("%.3f %.3f %d\n", figures.ms, figures.peakMiB, figures.boxes);
    return 0;
}

std::optional<Step> runStep(const std::string& step, const QString& path) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--measure", QString::fromStdString(step), path});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    Step s;
    if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %d", &s.ms, &s.peakMiB, &s.boxes) !=
        3)
        return std::nullopt;
    return s;
}

// The median time and peak of kLimitRuns runs of a step, each on a fresh copy
// of the file.
std::optional<Step> medianStep(const std::string& step, const QString& path, const std::string& file) {
    std::vector<double> ms, peaks;
    int boxes = 0;
    for (int run = 0; run < kLimitRuns; ++run) {
        if (!writeAll(path, file)) return std::nullopt;
        const std::optional<Step> s = runStep(step, path);
        if (!s) return std::nullopt;
        ms.push_back(s->ms);
        peaks.push_back(s->peakMiB);
        boxes += s->boxes;
    }
    return Step{median(ms), median(peaks), boxes};
}

std::string peakText(double mib) {
    if (mib < 0) return "    -   ";
    char text[32];
    std::snprintf(text, sizeof text, "%6.0f MiB", mib);
    return text;
}

void printRow(const char* what, const Step& s, const Step* reference) {
    std::printf("  %-40s %7.0f ms %s", what, s.ms, peakText(s.peakMiB).c_str());
    if (reference) {
        std::printf("   time x%.1f", s.ms / reference->ms);
        if (s.peakMiB >= 0 && reference->peakMiB > 0)
            std::printf("  memory x%.1f", s.peakMiB / reference->peakMiB);
    }
    std::printf("\n");
}

// Text of `pattern` repeated, then ASCII to make exactly `size` bytes: a
// repeat is never cut inside a character.
std::string filled(const std::string& pattern, std::size_t size) {
    std::string text;
    text.reserve(size);
    while (text.size() + pattern.size() <= size) text += pattern;
    text.append(size - text.size(), '.');
    return text;
}

std::string utf16LeFile(const std::u16string& units) {
    std::string out = "\xFF\xFE";
    for (char16_t u : units) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

struct LimitCase {
    const char* name;
    std::string file;
    bool manyLines;
};

std::vector<LimitCase> limitCases() {
    std::vector<LimitCase> cases;
    const std::string crlf = "\r\n";
    cases.push_back({"one line of 64 MiB, 8-bit (Windows-1252)",
                     filled("glow1:Selling lobsters 99 ea, caf\xE9, trade me! ", kLimit - 2) + crlf, false});
    cases.push_back(
        {"one line of 64 MiB, UTF-8, its one CJK character last",
         filled("glow1:Selling lobsters 99 ea, caf\xC3\xA9, trade me! ", kLimit - 5) + "\xE6\x97\xA5" + crlf,
         false});
    std::u16string units;
    const std::u16string pattern = u"glow1:Selling lobsters 99 ea, caf\u00E9, trade me! ";
    const std::size_t count = (kLimit - 6) / 2;
    while (units.size() + pattern.size() <= count) units += pattern;
    units.append(count - units.size(), u'.');
    cases.push_back({"one line of 64 MiB, UTF-16 LE", utf16LeFile(units + u"\r\n"), false});
    std::string lines;
    for (int i = 0; i < 2000000; ++i) {
        lines += static_cast<char>('a' + i % 26);
        lines += crlf;
    }
    cases.push_back({"2,000,000 lines of one character", std::move(lines), true});
    return cases;
}

bool runLimitCase(const LimitCase& c, const QTemporaryDir& dir) {
    const QString path = dir.filePath("quicksave.txt");
    const std::string saved = encodeQuickSave(decodeQuickSave(c.file, windows1252()), windows1252());
    std::printf("%s: %.2f MiB, median of %d runs\n", c.name, static_cast<double>(c.file.size()) / 1048576.0,
                kLimitRuns);

    const std::optional<Step> read = medianStep("read", path, c.file);
    const std::optional<Step> widgetLoad =
        c.manyLines ? medianStep("widget-load", path, c.file) : std::nullopt;
    const std::optional<Step> load = medianStep("load", path, c.file);
    const std::optional<Step> write = medianStep("write", path, saved);
    const std::optional<Step> widgetSave =
        c.manyLines ? medianStep("widget-save", path, c.file) : std::nullopt;
    const std::optional<Step> save = medianStep("save", path, c.file);
    const std::optional<std::string> onDisk = readAll(path);
    if (!read || !load || !write || !save || (c.manyLines && (!widgetLoad || !widgetSave))) {
        std::printf("  a step failed\n");
        return false;
    }
    printRow("reference: QFile::readAll + split", *read, nullptr);
    if (widgetLoad) printRow("reference: the widget, lines ready-made", *widgetLoad, nullptr);
    printRow("load quick save, and a paint", *load, &*read);
    if (widgetLoad) printRow("  ... against the widget", *load, &*widgetLoad);
    printRow("reference: a copy through QSaveFile", *write, nullptr);
    if (widgetSave) printRow("reference: the widget's texts, joined", *widgetSave, nullptr);
    printRow("quick save", *save, &*write);
    if (widgetSave) printRow("  ... against the widget's texts", *save, &*widgetSave);
    const bool identical = onDisk == saved;
    std::printf("  saved file as expected: %s; boxes shown: %d\n", identical ? "yes" : "NO",
                load->boxes + save->boxes);
    // Linear is a few passes over the bytes: far below what one paint of a
    // 64 MiB item, or a copy of the whole list per line, costs.
    const Step& loadFloor = widgetLoad ? *widgetLoad : *read;
    const Step& saveFloor = widgetSave ? *widgetSave : *write;
    return identical && load->boxes + save->boxes == 0 && load->ms / loadFloor.ms < 10.0 &&
           save->ms / saveFloor.ms < 10.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--measure") {
        QApplication app(argc, argv);
        return measureStep(argv[2], QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    std::printf("median of %d runs each; target under 1000 ms for load and for save\n", kRuns);
    bool ok = runCase("8-bit file (Windows-1252)", "caf\u00E9 \u20AC5", dir);
    ok = runCase("UTF-8 file", "\u65E5\u672C \U0001D11E", dir) && ok;

    std::printf(
        "\nat the size limit; target under 10 times the reference for load and for save (for the\n"
        "many lines: the widget's); memory is the peak above what the process held before the step\n");
    for (const LimitCase& c : limitCases()) ok = runLimitCase(c, dir) && ok;
    return ok ? 0 : 1;
}
