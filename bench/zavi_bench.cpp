// The generation run, the product table and the window measured side by side on ZAVI databases
// of several sizes, embedded and through the loopback server. Every measured run gets a fresh
// copy of its database; the variants alternate within each repetition and the report gives
// medians, and ratios taken pairwise within a repetition.
//
//   zavi_bench --data DIR [--work DIR] [--sizes 1000,10000,100000] [--reps 5,3,3]
//              [--modes embedded,loopback] [--no-window] [--only VARIANT,...] [--out FILE]
//              [--samples FILE]
//
// DIR holds zavi-<size>.zav (scripts/make-bench-database.sh). The loopback mode reads
// ZAVI_TEST_SERVER, ZAVI_TEST_SERVER_PORT and ZAVI_TEST_SYSDBA_PASSWORD; the window needs a
// display.

#include "bench/reference_run.h"
#include "db/ib_database.h"
#include "db/ib_query.h"
#include "db/ib_table.h"
#include "db/ib_transaction.h"
#include "fixture/test_server.h"
#include "fixture/window_components.h"
#include "generation/generation_run.h"
#include "shell/data_source.h"
#include "shell/db_grid.h"
#include "shell/form1.h"
#include "shell/unhandled_error.h"
#include "shell/zavi_application.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
// Without the valgrind header both macros expand to nothing, so Start and Stop only read the
// clocks.
#define CALLGRIND_DUMP_STATS_AT(label)
#endif
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// ---- heap allocations made by this program's own code (the client library's are not counted)

namespace {
// Allocations are counted only while this is set; TableWalk sets it around the walk alone.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Every C++ allocation of this program passes here and is counted when enabled. A zero size asks
// malloc for 1 byte so a distinct pointer is returned; failure throws bad_alloc as the standard
// operator does.
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation counts once.
void* operator new[](std::size_t size) { return operator new(size); }
// Every pointer came from malloc in operator new, so all delete forms free it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zavi::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// CPU seconds of this process (every thread, the embedded engine's included) and of the X
// server, when the script names it: steadier than the wall clock on a machine shared with others.
double ProcessCpuSeconds() {
    // getrusage for the process covers all its threads; user and system seconds and microseconds
    // are added, e.g. 2 s + 300000 µs gives 2.3.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Returns 0 when the variable is unset or empty, and when the stat line cannot be parsed.
double XServerCpuSeconds() {
    const char* pid = std::getenv("ZAVI_BENCH_XSERVER_PID");
    if (!pid || !*pid) return 0;
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may contain spaces, so fields are read after the last ')',
    // skipping it and the following space.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    double ticks = 0;
    // Counting from 3 for the state field makes i 14 and 15 the user and system times, in clock
    // ticks.
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i == 14 || i == 15) ticks += std::stod(f);  // utime, stime
    // Ticks divided by ticks per second; 250 ticks at 100 per second are 2.5 s.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The measured part of a run; under callgrind its instructions are written out on their own.
double g_cpuAtStart = 0;
// Callgrind counters are zeroed and the CPU baseline taken before the wall clock starts.
Clock::time_point Start() {
    CALLGRIND_ZERO_STATS;
    g_cpuAtStart = ProcessCpuSeconds() + XServerCpuSeconds();
    return Clock::now();
}
// The wall clock is read before the dump, so dumping is not timed.
Clock::time_point Stop(const char* label) {
    const auto t = Clock::now();
    CALLGRIND_DUMP_STATS_AT(label);
    return t;
}
// CPU since the last Start, this process plus the X server when named.
double CpuSinceStart() { return ProcessCpuSeconds() + XServerCpuSeconds() - g_cpuAtStart; }

struct Options {
    std::string data;
    std::string work;
    std::vector<int> sizes{1000, 10000, 100000};
    // One count per size, by position; sizes past the list reuse the last entry.
    std::vector<int> reps{5, 3, 3};
    std::vector<std::string> modes{"embedded", "loopback"};
    bool window = true;
    std::vector<std::string> only;  // the variants to run; all when empty
    std::string out;
    std::string samples;
};

// Empty pieces are dropped: "a,,b," yields a and b.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    for (std::string p; std::getline(in, p, ',');)
        if (!p.empty()) parts.push_back(p);
    return parts;
}

// Where one measured run finds its database.
struct Target {
    // A file path when embedded, or the server's connection string for that file.
    std::string connection;  // what the client library is given
    std::string password;
};

// A fresh copy of a database for one run, removed afterwards.
class FreshCopy {
public:
    FreshCopy(const std::string& source, const std::string& folder) {
        // Numbered across all copies of the process, so paths made in one process never repeat.
        static int serial = 0;
        path_ = std::filesystem::absolute(folder).string() + "/run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".zav";
        std::filesystem::copy_file(source, path_, std::filesystem::copy_options::overwrite_existing);
        // On the disk before the clock runs: the run's first commit flushes the file.
        const int fd = ::open(path_.c_str(), O_RDWR);
        // Synced before the run so the run's first commit does not pay for flushing the copied
        // file.
        if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot sync " + path_);
        ::close(fd);
        // Read and write for owner, group and others, so a server process, not only this one, can
        // open the copy for writing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                                                std::filesystem::perms::others_read | std::filesystem::perms::others_write);
    }
    // Removal reports into an error code, so a failed removal does not throw from the destructor.
    ~FreshCopy() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What one measured run gave.
struct Sample {
    double seconds = 0;
    double cpuSeconds = 0;
    int products = 0;
    int items = 0;
    double cacheBytesPerRow = 0;
    double rawRowSize = 0;
    // Counted by operator new during the table walk only.
    double allocationsPerRow = 0;
    double heapBytesPerRow = 0;
    double repaintsPerSecond = 0;  // the grid's, in the window
};

// ---- the components as the window has them

struct Components {
    // The members are built before this body runs; attaching and starting here keeps that cost
    // outside the measured part.
    explicit Components(const Target& t) {
        testing::ConfigureAsTheWindow(ConZAVI, TransZAVI, TBL_ACADPROD, {&Qry_Orcament, &Qry_Orcaitem});
        testing::UseConnection(ConZAVI, t.connection, t.password);
        // Attached and started before the clock runs, as after a first press.
        ConZAVI.SetConnected(true);
        TransZAVI.StartTransaction();
    }
    db::TIBDatabase ConZAVI{"ConZAVI"};
    db::TIBTransaction TransZAVI{"TransZAVI"};
    db::TIBTable TBL_ACADPROD{"TBL_ACADPROD"};
    db::TIBQuery Qry_Orcament{"Qry_Orcament"};
    db::TIBQuery Qry_Orcaitem{"Qry_Orcaitem"};
};

// A host that shows nothing.
class QuietHost : public generation::RunHost {
public:
    // Always answers customer 57 and keeps the last message and progress for OurRun's checks.
    std::string CustomerCodeText() override { return "57"; }
    void ShowInformation(const std::string& text) override { last = text; }
    void ProcessMessages() override {}
    void Progress(const generation::RunProgress& p) override { progress = p; }
    std::string last;
    generation::RunProgress progress;
};

// Turns a failed check into an exception, which aborts the whole schedule through main.
void Expect(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("unexpected result: " + what);
}

// Times only Execute; the components are attached and started before Start.
Sample OurRun(const Target& t) {
    Components c(t);
    QuietHost host;
    generation::GenerationRun run({c.ConZAVI, c.TransZAVI, c.TBL_ACADPROD, c.Qry_Orcament, c.Qry_Orcaitem}, host);
    const auto t0 = Start();
    run.Execute();
    const auto t1 = Stop("run");
    const double cpu = CpuSinceStart();
    // The run must end with the done message and complete progress, or the sample is rejected.
    Expect(host.last == generation::kMessageDone && host.progress.completed, "the run ended with " + host.last);
    Sample s;
    s.seconds = Seconds(t0, t1);
    s.cpuSeconds = cpu;
    s.products = host.progress.productsRead;
    s.items = host.progress.itemsWritten;
    // Cache bytes over the table's record count, e.g. 5,000,000 over 10,000 rows is 500.
    s.cacheBytesPerRow = static_cast<double>(c.TBL_ACADPROD.CacheBytes()) / c.TBL_ACADPROD.RecordCount();
    s.rawRowSize = static_cast<double>(c.TBL_ACADPROD.RawRowSize());
    return s;
}

Sample TableWalk(const Target& t) {
    Components c(t);
    const auto t0 = Start();
    // Reopening inside the clock times the select and its fetches as well as the walk.
    c.TBL_ACADPROD.Close();
    c.TBL_ACADPROD.Open();
    // The walk alone: what the rows cost once the table is open.
    const std::size_t heapBefore = mallinfo2().uordblks;
    // Counters reset after Open, so only allocations made while moving through rows are counted.
    g_allocations = 0;
    g_counting = true;
    int rows = 0;
    for (c.TBL_ACADPROD.First(); !c.TBL_ACADPROD.Eof(); c.TBL_ACADPROD.Next()) ++rows;
    g_counting = false;
    const auto t1 = Stop("table");
    const double cpu = CpuSinceStart();
    // uordblks is the heap in use, so growth includes the client library's allocations.
    const std::size_t heapAfter = mallinfo2().uordblks;
    Sample s;
    s.seconds = Seconds(t0, t1);
    s.cpuSeconds = cpu;
    s.products = rows;
    s.cacheBytesPerRow = static_cast<double>(c.TBL_ACADPROD.CacheBytes()) / rows;
    s.rawRowSize = static_cast<double>(c.TBL_ACADPROD.RawRowSize());
    s.allocationsPerRow = static_cast<double>(g_allocations.load()) / rows;
    s.heapBytesPerRow = (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / rows;
    return s;
}

// The raw connection is attached and its transaction started before the clock, as Components does.
Sample Reference(const Target& t, ReferenceKind kind) {
    RawConnection connection(t.connection, t.password);
    const auto t0 = Start();
    const ReferenceCounts counts = ReferenceRun(connection, kind);
    const auto t1 = Stop("reference");
    const double cpu = CpuSinceStart();
    Sample s;
    s.seconds = Seconds(t0, t1);
    s.cpuSeconds = cpu;
    s.products = counts.productsRead;
    s.items = counts.itemsWritten;
    s.cacheBytesPerRow = counts.productsRead ? static_cast<double>(counts.cacheBytes) / counts.productsRead : 0;
    s.rawRowSize = static_cast<double>(counts.rawRowSize);
    return s;
}

// products comes from the caller because SetBasedRun counts nothing; items stays 0.
Sample SetBased(const Target& t, int products) {
    RawConnection connection(t.connection, t.password);
    const auto t0 = Start();
    SetBasedRun(connection);
    const auto t1 = Stop("set-based");
    const double cpu = CpuSinceStart();
    Sample s;
    s.seconds = Seconds(t0, t1);
    s.cpuSeconds = cpu;
    s.products = products;
    return s;
}

// ---- the run in the real window

// Notes when the run's closing message appears and answers it at once; counts the grid's
// repaints.
class MessageAnswerer : public QObject {
public:
    // Installed on the application, so the filter sees every object's events; paints are counted
    // only for the given grid widget.
    explicit MessageAnswerer(QObject* grid) : grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == grid_) ++gridPaints;
        // Only the first message box shown records time, CPU and text; any box shown is answered.
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                if (!shownAt) {
                    shownAt = Clock::now();
                    cpuAtShow = CpuSinceStart();
                    text = box->text();
                }
                // The accept is queued, so it runs after the show event is handled, from the box's
                // own event loop.
                QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
            }
        // Returning false lets every event reach its target unchanged.
        return false;
    }
    std::optional<Clock::time_point> shownAt;
    QString text;
    int gridPaints = 0;
    double cpuAtShow = 0;

private:
    QObject* grid_;
};

// The form reads its database and password from these variables.
Sample WindowRun(const Target& t, int products) {
    ::setenv("ZAVI_DATABASE", t.connection.c_str(), 1);
    ::setenv("ISC_PASSWORD", t.password.c_str(), 1);
    std::vector<std::string> errors;
    // Errors the shell would report are collected instead; any one fails the sample.
    shell::SetUnhandledErrorHandler([&errors](std::exception_ptr e) { errors.push_back(shell::Describe(e).message); });
    Sample s;
    {
        // The form lives in this scope so it is destroyed before the error handler is cleared.
        auto form = std::make_unique<shell::TForm1>();
        form->show();
        Expect(QTest::qWaitForWindowExposed(form.get(), 10000), "the window is shown");
        form->ConZAVI.SetConnected(true);
        form->TransZAVI.StartTransaction();
        form->Edit_CODIGO()->setText("57");
        // Lets pending events settle before the filter and clock start.
        QTest::qWait(50);
        MessageAnswerer answerer(form->DBGrid2()->viewport());
        qApp->installEventFilter(&answerer);
        const auto t0 = Start();
        // The click returns after the run and its message box; the elapsed time ends when the box
        // was shown, not at return.
        form->BitBtn1()->click();
        qApp->removeEventFilter(&answerer);
        Expect(answerer.shownAt.has_value() && answerer.text == "Ok", "the window's run ended with " + answerer.text.toStdString());
        Expect(errors.empty(), "no error in the window: " + (errors.empty() ? std::string() : errors.front()));
        // The grid must hold one row per product in the database.
        Expect(form->DsProduto->rowCount() == products, "the grid holds every product");
        s.seconds = Seconds(t0, *answerer.shownAt);
        s.cpuSeconds = answerer.cpuAtShow;
        s.repaintsPerSecond = answerer.gridPaints / s.seconds;
        s.products = products;
        // Takes the status line's last comma-separated part and its first word, e.g. ", 250 items"
        // gives 250.
        s.items = form->StatusLine()->text().section(',', -1).trimmed().section(' ', 0, 0).toInt();
    }
    shell::SetUnhandledErrorHandler(nullptr);
    ::unsetenv("ZAVI_DATABASE");
    return s;
}

// ---- the report

double Median(std::vector<double> v) {
    // Sorts a copy; an even count averages the two middle values, so {3, 1, 4, 2} gives 2.5. Empty
    // gives 0.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Cell {
    std::vector<Sample> samples;  // one per repetition, in order
    // Per-sample microseconds per product, then the median; 0.5 s over 10,000 products is 50 µs.
    double MedianMicrosPerProduct() const {
        std::vector<double> v;
        for (const auto& s : samples) v.push_back(s.seconds * 1e6 / s.products);
        return Median(v);
    }
};

// results[mode][size][variant]
using Results = std::map<std::string, std::map<int, std::map<std::string, Cell>>>;

// The median of the ratios a/b taken within each repetition, of wall or of CPU time.
double PairedRatio(const Cell& a, const Cell& b, bool cpu = false) {
    // Sample i of a is paired with sample i of b, i.e. the same repetition; extra samples of the
    // longer cell are ignored.
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(a.samples.size(), b.samples.size()); ++i)
        r.push_back(cpu ? a.samples[i].cpuSeconds / b.samples[i].cpuSeconds : a.samples[i].seconds / b.samples[i].seconds);
    return Median(r);
}

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

// At or below the limit is met: 1.10 against 1.10 is met.
std::string Verdict(double value, double limit) { return value <= limit ? "met" : "**missed**"; }

void Report(std::ostream& out, const Results& results, const Options& o) {
    // A variant counts as measured only if it is present and has samples.
    const auto has = [](const std::map<std::string, Cell>& m, const std::string& k) {
        return m.count(k) && !m.at(k).samples.empty();
    };
    // a ÷ b when both were measured.
    const auto ratio = [&has](const std::map<std::string, Cell>& m, const char* a, const char* b,
                              bool cpu = false) -> std::optional<double> {
        if (!has(m, a) || !has(m, b)) return std::nullopt;
        return PairedRatio(m.at(a), m.at(b), cpu);
    };
    const auto cell = [](std::optional<double> r) { return r ? Fixed(*r, 3) : std::string(); };
    out << "### Time per product (medians, µs)\n\n";
    out << "| mode | products | reference | our run | in the window | table walk | raw walk | prepared once | set-based | reps |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [mode, bySize] : results)
        for (const auto& [size, v] : bySize) {
            out << "| " << mode << " | " << size;
            for (const char* k : {"reference", "run", "window", "table", "rawwalk", "prepared-once", "set-based"})
                out << " | " << (has(v, k) ? Fixed(v.at(k).MedianMicrosPerProduct(), 1) : "–");
            // The reps column shows how many samples the run variant has, or 0.
            out << " | " << (has(v, "run") ? v.at("run").samples.size() : 0) << " |\n";
        }

    out << "\n### Ratios (median of the ratios within each repetition)\n\n";
    out << "| mode | products | run ÷ reference (≤ 1.10) | window ÷ run (≤ 1.15 at 10,000 and more) | table walk ÷ raw walk | "
           "prepared once ÷ reference | set-based ÷ reference |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [mode, bySize] : results)
        for (const auto& [size, v] : bySize) {
            out << "| " << mode << " | " << size << " | ";
            if (const auto r = ratio(v, "run", "reference")) out << Fixed(*r, 3) << " " << Verdict(*r, 1.10);
            out << " | ";
            // The window's target applies only from 10,000 products up; smaller sizes show the
            // ratio without a verdict.
            if (const auto r = ratio(v, "window", "run"))
                out << Fixed(*r, 3) << (size >= 10000 ? " " + Verdict(*r, 1.15) : std::string(" (no target)"));
            out << " | " << cell(ratio(v, "table", "rawwalk")) << " | " << cell(ratio(v, "prepared-once", "reference"))
                << " | " << cell(ratio(v, "set-based", "reference")) << " |\n";
        }

    out << "\n### The same ratios in CPU time (this process, the embedded engine included, and the X server for the "
           "window; the loopback server's own CPU is not counted)\n\n";
    out << "| mode | products | run ÷ reference | window ÷ run | table walk ÷ raw walk | CPU µs per product: reference, run, "
           "window |\n";
    out << "|---|---:|---:|---:|---:|---|\n";
    for (const auto& [mode, bySize] : results)
        for (const auto& [size, v] : bySize) {
            out << "| " << mode << " | " << size << " | " << cell(ratio(v, "run", "reference", true)) << " | "
                << cell(ratio(v, "window", "run", true)) << " | " << cell(ratio(v, "table", "rawwalk", true)) << " | ";
            for (const char* k : {"reference", "run", "window"}) {
                if (!has(v, k)) continue;
                std::vector<double> per;
                for (const auto& smp : v.at(k).samples) per.push_back(smp.cpuSeconds * 1e6 / smp.products);
                out << (std::string(k) == "reference" ? "" : ", ") << Fixed(Median(per), 1);
            }
            out << " |\n";
        }

    out << "\n### Row cache after the walk (target: ≤ 1.25 × the raw row size, no heap object per value)\n\n";
    out << "| mode | products | raw row (B) | cache per row (B) | ratio | our allocations per row during the walk | "
           "heap growth per row (B, client library included) |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& [mode, bySize] : results)
        for (const auto& [size, v] : bySize) {
            if (!has(v, "table")) continue;
            // The last repetition's walk stands for the size.
            const Sample& s = v.at("table").samples.back();
            const double perRaw = s.cacheBytesPerRow / s.rawRowSize;
            out << "| " << mode << " | " << size << " | " << Fixed(s.rawRowSize, 0) << " | " << Fixed(s.cacheBytesPerRow, 0)
                << " | " << Fixed(perRaw, 3) << " " << Verdict(perRaw, 1.25) << " | " << Fixed(s.allocationsPerRow, 3)
                << " | " << Fixed(s.heapBytesPerRow, 0) << " |\n";
        }

    out << "\n### Cost per product as the table grows (target: at the largest size ≤ 1.2 × at the smallest)\n\n";
    out << "| mode | variant |";
    for (int size : o.sizes) out << " " << size << " |";
    out << " largest ÷ smallest |\n|---|---|";
    // One right-aligned column per size plus one for the ratio.
    for (std::size_t i = 0; i <= o.sizes.size(); ++i) out << "---:|";
    out << "\n";
    for (const auto& [mode, bySize] : results)
        for (const char* k : {"reference", "run", "window", "table"}) {
            std::vector<double> per;
            for (int size : o.sizes)
                per.push_back(bySize.count(size) && has(bySize.at(size), k) ? bySize.at(size).at(k).MedianMicrosPerProduct() : 0);
            // A variant is left out unless both the smallest and the largest size were measured;
            // missing sizes show 0.
            if (per.front() == 0 || per.back() == 0) continue;
            out << "| " << mode << " | " << k << " |";
            for (double p : per) out << " " << Fixed(p, 1) << " |";
            const double r = per.back() / per.front();
            out << " " << Fixed(r, 3) << (std::string(k) == "run" || std::string(k) == "window" ? " " + Verdict(r, 1.2) : "")
                << " |\n";
        }
}

// ---- the schedule

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the value and advances i past it; throws when none is left.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--data") o.data = value();
        else if (a == "--work") o.work = value();
        else if (a == "--sizes") {
            o.sizes.clear();
            for (const auto& s : Split(value())) o.sizes.push_back(std::stoi(s));
        } else if (a == "--reps") {
            o.reps.clear();
            for (const auto& s : Split(value())) o.reps.push_back(std::stoi(s));
        } else if (a == "--modes") o.modes = Split(value());
        else if (a == "--no-window") o.window = false;
        else if (a == "--only") o.only = Split(value());
        else if (a == "--out") o.out = value();
        else if (a == "--samples") o.samples = value();
        else throw std::runtime_error("unknown option " + a);
    }
    if (o.data.empty()) throw std::runtime_error("--data DIR is required");
    // Copies are made next to the sources when no work folder is given.
    if (o.work.empty()) o.work = o.data;
    return o;
}

int Main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    std::unique_ptr<shell::ZaviApplication> app;
    // The Qt application exists only when the window is measured, and then a display is required.
    if (o.window) {
        if (!std::getenv("DISPLAY")) throw std::runtime_error("the window needs DISPLAY (or --no-window)");
        shell::InitShellResources();
        app = std::make_unique<shell::ZaviApplication>(argc, argv);
    }
    std::ofstream samples;
    if (!o.samples.empty()) {
        samples.open(o.samples);
        samples << "mode,products,repetition,variant,seconds,cpu_seconds,items\n";
    }

    Results results;
    for (const std::string& mode : o.modes) {
        std::optional<testing::ServerSettings> server;
        if (mode == "loopback") {
            // Loopback needs the test server's settings; any mode other than loopback or embedded
            // throws.
            server = testing::TestServer();
            if (!server) throw std::runtime_error("loopback needs ZAVI_TEST_SERVER (scripts/firebird-server.sh start)");
        } else if (mode != "embedded") {
            throw std::runtime_error("unknown mode " + mode);
        }
        for (std::size_t si = 0; si < o.sizes.size(); ++si) {
            const int size = o.sizes[si];
            // With sizes 1000,10000,100000 and --reps 5,3, the sizes run 5, 3 and 3 times; an
            // empty list means 3.
            const int reps = o.reps.empty() ? 3 : o.reps[std::min(si, o.reps.size() - 1)];
            const std::string source = o.data + "/zavi-" + std::to_string(size) + ".zav";
            if (!std::filesystem::exists(source)) throw std::runtime_error("missing " + source);

            using Variant = std::pair<std::string, std::function<Sample(const Target&)>>;
            std::vector<Variant> variants = {
                {"reference", [](const Target& t) { return Reference(t, ReferenceKind::PerUse); }},
                {"run", OurRun},
                {"table", TableWalk},
                {"rawwalk", [](const Target& t) { return Reference(t, ReferenceKind::WalkOnly); }},
                {"prepared-once", [](const Target& t) { return Reference(t, ReferenceKind::PreparedOnce); }},
                {"set-based", [size](const Target& t) { return SetBased(t, size); }},
            };
            // The window goes third, after reference and run.
            if (o.window) variants.insert(variants.begin() + 2, {"window", [size](const Target& t) { return WindowRun(t, size); }});
            // --only keeps listed variants, in their order here; unknown names match nothing.
            if (!o.only.empty())
                std::erase_if(variants, [&](const Variant& v) {
                    return std::find(o.only.begin(), o.only.end(), v.first) == o.only.end();
                });

            for (int rep = 0; rep < reps; ++rep) {
                // Each repetition starts with another variant, so that none always goes first.
                for (std::size_t k = 0; k < variants.size(); ++k) {
                    // Repetition r starts at variant r mod count, so with seven variants
                    // repetition 1 begins with run.
                    const Variant& v = variants[(k + static_cast<std::size_t>(rep)) % variants.size()];
                    // Every sample gets its own copy, removed when this iteration ends.
                    FreshCopy copy(source, o.work);
                    // Embedded runs open the file directly with an empty password.
                    const Target target{server ? server->ConnectionString(copy.Path()) : copy.Path(),
                                        server ? server->password : ""};
                    const Sample s = v.second(target);
                    results[mode][size][v.first].samples.push_back(s);
                    std::fprintf(stderr, "%-8s %6d rep %d %-13s %8.3f s  %7.1f us/product  cpu %7.1f us/product  items %d",
                                 mode.c_str(), size, rep + 1, v.first.c_str(), s.seconds, s.seconds * 1e6 / s.products,
                                 s.cpuSeconds * 1e6 / s.products, s.items);
                    if (s.repaintsPerSecond > 0) std::fprintf(stderr, "  grid repaints %.0f/s", s.repaintsPerSecond);
                    std::fprintf(stderr, "\n");
                    if (samples) samples << mode << "," << size << "," << rep + 1 << "," << v.first << "," << s.seconds << ","
                                         << s.cpuSeconds << "," << s.items << "\n";
                }
            }
            // Every variant that writes must have written the same items.
            const auto& cells = results[mode][size];
            // The reference's first sample sets the item count that every run and window sample
            // must match.
            if (!cells.count("reference")) continue;
            const int items = cells.at("reference").samples.front().items;
            for (const char* k : {"run", "window"})
                if (cells.count(k))
                    for (const auto& s : cells.at(k).samples)
                        Expect(s.items == items, std::string(k) + " wrote " + std::to_string(s.items) + " items, the reference " +
                                                     std::to_string(items));
        }
    }

    std::ostringstream report;
    Report(report, results, o);
    std::cout << report.str();
    // The same report goes to standard output and, when asked, to a file.
    if (!o.out.empty()) std::ofstream(o.out) << report.str();
    return 0;
}

}  // namespace
}  // namespace zavi::bench

int main(int argc, char** argv) {
    // Any exception from parsing, setup or a check is printed and gives exit status 1.
    try {
        return zavi::bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zavi_bench: %s\n", e.what());
        return 1;
    }
}
