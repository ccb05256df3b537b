// The result list under load, in a real window: 100,000 rows added, listed, sorted,
// checked, deleted and cleared, each step timed with the high-resolution clock; and,
// while scanner threads deliver the rows one synchronised call at a time, the longest
// stretch the main thread spent in one message and the longest wait of a probe message
// posted every few milliseconds.
//
// Usage: bench_super_list_view [--hidden] [--no-scanners] [rows]

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/SuperListView.h"
#include "gui/wnd/MessageLoop.h"
#include "platform/Thread.h"

namespace {

using namespace tq;
using namespace tq::gui;
using TClock = std::chrono::steady_clock;

// The probe thread posts this private message, with its post time in steady_clock ticks as lParam.
constexpr UINT kProbe = WM_APP + 7;

double Ms(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A raw tick count, so the time fits in an LPARAM and THost can turn it back into a duration.
int64_t NowTicks() {
    return TClock::now().time_since_epoch().count();
}

// Key fills the first column, Entry and Problem the next two, and Path is the hidden fourth text.
struct TRowTexts {
    std::string Key, Entry, Problem, Path;
};

// Rows shaped like a scan's: long key paths, value names, problems with file paths.
std::vector<TRowTexts> MakeRows(int count) {
    static const char* const kRoots[] = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\",
                                         "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\",
                                         "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\"};
    static const char* const kProblems[] = {"Missing file: ", "Invalid path: ", "Obsolete entry: "};
    std::vector<TRowTexts> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Scrambled so that no column arrives sorted.
        const std::string s = std::to_string((i * 7919) % count);
        const char* root = kRoots[i % 3];
        TRowTexts row;
        row.Key = std::string(root) + "{" + s + "-4F3A-11D2}\\InprocServer32";
        row.Entry = i % 5 == 0 ? "@" : "Value" + s;
        row.Problem = std::string(kProblems[i % 3]) + "C:\\Program Files\\App" + s + "\\lib.dll";
        // Appending the plain index keeps each row's hidden text distinct even where Key repeats.
        row.Path = row.Key + "\\" + n;
        rows.push_back(std::move(row));
    }
    return rows;
}

void AddRow(TResultListModel& model, const TRowTexts& row) {
    // The key is the row's first text; the three others follow in column order.
    model.AddItem(row.Key, {row.Entry, row.Problem, row.Path});
}

class THost : public TCustomWindow {
public:
    double MaxProbeWaitMs = 0;
    int Probes = 0;

protected:
    // Every other message goes to TCustomWindow. A probe's wait is now minus the tick in lParam,
    // which is how long it sat in the queue behind other work.
    LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override {
        if (message != kProbe) return TCustomWindow::OnMessage(message, w, l);
        const double waited = Ms(TClock::duration(NowTicks() - static_cast<int64_t>(l)));
        MaxProbeWaitMs = std::max(MaxProbeWaitMs, waited);
        ++Probes;
        return 0;
    }
};

// A scanner: reports its rows one at a time through the main thread.
class TScanner : public platform::TThread {
public:
    TScanner(TResultListModel& model, const std::vector<TRowTexts>& rows, size_t first, size_t step)
        : model_(model), rows_(rows), first_(first), step_(step) {}

protected:
    void Execute() override {
        // Scanner k delivers rows k, k + step, k + 2·step and so on. Each row goes to the main
        // thread through Synchronize, so the model is only touched there.
        for (size_t i = first_; i < rows_.size() && !Terminated(); i += step_)
            Synchronize([this, i] { AddRow(model_, rows_[i]); });
    }

private:
    // These are references, so the model and rows must outlive the thread; DeliverThroughScanners
    // waits for each scanner before returning.
    TResultListModel& model_;
    const std::vector<TRowTexts>& rows_;
    size_t first_, step_;
};

// CPU time of the calling thread in milliseconds: on a machine shared with other work the
// wall time of a step grows with the load, its CPU time much less.
double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    // On failure this reports 0, so the CPU column shows a meaningless difference instead of
    // stopping the run.
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // FILETIME counts 100 ns units, so 10,000 of them make a millisecond; 25,000,000 units of
    // kernel plus user time give 2500 ms.
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

struct TTable {
    void Row(const char* step, double ms, double cpuMs = -1) {
        // A negative cpuMs, the default, prints the wall column only, as the scanner rows do.
        if (cpuMs < 0)
            std::printf("%-52s %10.1f\n", step, ms);
        else
            std::printf("%-52s %10.1f %10.1f\n", step, ms, cpuMs);
        // Flushed per row so each line appears as soon as its step ends.
        std::fflush(stdout);
    }
    template <typename F> void Time(const char* step, F&& work) {
        // CPU time is read around the wall clock and covers this thread only, so work on other
        // threads is not counted.
        const double cpu = ThreadCpuMs();
        const auto start = TClock::now();
        work();
        Row(step, Ms(TClock::now() - start), ThreadCpuMs() - cpu);
    }
};

// Scanner threads deliver every row while the main thread runs its message loop; a
// probe thread posts a message every 5 ms. Ends when every row is listed by the
// heartbeat (no FlushAll).
void DeliverThroughScanners(TTable& table, THost& host, TSuperListView& view,
                            const std::vector<TRowTexts>& rows) {
    constexpr size_t kScanners = 4;
    std::vector<std::unique_ptr<TScanner>> scanners;
    for (size_t k = 0; k < kScanners; ++k)
        scanners.push_back(std::make_unique<TScanner>(view.Model(), rows, k, kScanners));
    std::atomic<bool> probing{true};
    HWND target = host.Handle();
    // Posts independently of the main thread, about every 5 ms, until probing is cleared.
    std::thread probe([&] {
        while (probing.load()) {
            ::PostMessageW(target, kProbe, 0, static_cast<LPARAM>(NowTicks()));
            ::Sleep(5);
        }
    });

    const auto start = TClock::now();
    for (auto& scanner : scanners)
        scanner->Resume();
    double longest = 0, busy = 0, delivered = 0;
    const auto allDelivered = [&] {
        return std::all_of(scanners.begin(), scanners.end(),
                           [](const auto& s) { return s->Finished(); });
    };
    MSG msg{};
    // The loop stops once the model holds every row, listed by the heartbeat since FlushAll is
    // never called here, or when GetMessage returns 0 or -1.
    while (view.Model().ItemCount() < rows.size() && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Only translation and dispatch are timed, not the wait inside GetMessage, so busy counts
        // work rather than idle time.
        const auto t0 = TClock::now();
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        const double spent = Ms(TClock::now() - t0);
        longest = std::max(longest, spent);
        busy += spent;
        // Recorded once, at the end of the first message after all scanners have finished, so it
        // can overshoot by one message.
        if (delivered == 0 && allDelivered()) delivered = Ms(TClock::now() - start);
    }
    const double listed = Ms(TClock::now() - start);
    // The probe stops first; then each scanner is waited for so none outlives the model and rows
    // it references.
    probing = false;
    probe.join();
    for (auto& scanner : scanners)
        scanner->WaitFor();

    table.Row("4 scanner threads: every row delivered (wall)", delivered);
    table.Row("  ... and listed by the heartbeat alone (wall)", listed);
    table.Row("  main thread busy in those messages", busy);
    table.Row("  longest single message on the main thread", longest);
    table.Row("  longest wait of a probe message (5 ms apart)", host.MaxProbeWaitMs);
    std::printf("  probes handled: %d\n", host.Probes);
}

// Row by row, as the selection commands do: repainting off meanwhile.
void CheckEvery(TSuperListView& view, size_t step) {
    const TListView& list = view.List();
    // Repainting is off during the per-row calls so the control does not redraw after each check.
    list.Send(WM_SETREDRAW, FALSE);
    for (size_t row = 0; row < view.Model().ItemCount(); row += step)
        list.SetChecked(static_cast<int>(row), true);
    list.Send(WM_SETREDRAW, TRUE);
}

void Fill(TSuperListView& view, const std::vector<TRowTexts>& rows) {
    for (const TRowTexts& row : rows)
        AddRow(view.Model(), row);
    view.Model().FlushAll();
}

int Run(bool hidden, bool scanners, int count) {
    // Registers the list view classes before the control is created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    TMessageLoop loop;
    THost host;
    if (!host.CreateWindowOfClass(L"TavenquistListBench", "bench",
                                  WS_OVERLAPPEDWINDOW | (hidden ? 0 : WS_VISIBLE), 0, 0, 0, 900,
                                  700)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    TSuperListView view;
    const TListColumn columns[] = {{"Key", 400}, {"Entry", 150}, {"Problem", 300}};
    if (!view.Create(host.Handle(), RECT{0, 0, 880, 660}, 100, columns, 1)) {
        std::fprintf(stderr, "no list\n");
        return 1;
    }
    const std::vector<TRowTexts> rows = MakeRows(count);
    std::printf("%d rows, window %s\n%-52s %10s %10s\n", count, hidden ? "hidden" : "shown", "step",
                "wall ms", "cpu ms");
    TTable table;

    {
        // A model with no window attached; these two rows give the model's own cost to compare
        // with the view's.
        TResultListModel model;
        table.Time("model alone: AddItem of every row, FlushAll", [&] {
            for (const TRowTexts& row : rows)
                AddRow(model, row);
            model.FlushAll();
        });
        TListViewSorter sorter;
        table.Time("model alone: sort Key ascending", [&] { sorter.SortList(model, 0, true); });
    }
    if (scanners) {
        DeliverThroughScanners(table, host, view, rows);
        // Empties the list the scanners filled so the main-thread fill starts from zero rows.
        table.Time("ClearAll", [&] { view.Model().ClearAll(); });
    }

    table.Time("AddItem of every row on the main thread", [&] {
        for (const TRowTexts& row : rows)
            AddRow(view.Model(), row);
    });
    table.Time("FlushAll", [&] { view.Model().FlushAll(); });
    // After FlushAll every row should be in the control; a mismatch is printed and the run goes
    // on.
    if (view.List().RowCount() != count) std::printf("!! listed %d\n", view.List().RowCount());

    const char* const names[] = {"sort Key", "sort Entry", "sort Problem"};
    for (int column = 0; column < 3; ++column) {
        // The two passes per column differ only in their labels; the direction of each is whatever
        // SortBy does when called again on the same column.
        for (const char* direction : {" ascending", " descending"}) {
            const std::string step = std::string(names[column]) + direction;
            table.Time(step.c_str(), [&] { view.SortBy(column, true); });
        }
    }

    // Row -1 checks every row in one message, for comparison with the per-row check below.
    table.Time("check all (LVM_SETITEMSTATE, row -1)", [&] { view.List().SetChecked(-1, true); });
    table.Time("sort Key with every row checked", [&] { view.SortBy(0, true); });
    table.Time("DeleteSelected, all checked", [&] { view.Model().DeleteSelected(); });

    // Refills the list, which the previous step emptied.
    Fill(view, rows);
    table.Time("check half (one LVM_SETITEMSTATE per row)", [&] { CheckEvery(view, 2); });
    table.Time("DeleteSelected, half checked", [&] { view.Model().DeleteSelected(); });
    table.Time("ClearAll of the other half", [&] { view.Model().ClearAll(); });

    Fill(view, rows);
    // BeginUpdate happens before timing starts, and EndUpdate inside the timed step, so the timing
    // includes the work the model does when the update ends.
    view.Model().BeginUpdate();
    table.Time("check half in one model update", [&] {
        CheckEvery(view, 2);
        view.Model().EndUpdate();
    });
    table.Time("ClearAll, half checked", [&] { view.Model().ClearAll(); });
    if (view.List().RowCount() != 0) std::printf("!! rows left\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool hidden = false;
    bool scanners = true;
    // Defaults are a shown window, scanners on and 100,000 rows. Any other argument is the row
    // count, raised to 1 when atoi gives 0 or less.
    int count = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hidden") == 0)
            hidden = true;
        else if (std::strcmp(argv[i], "--no-scanners") == 0)
            scanners = false;
        else
            count = std::max(1, std::atoi(argv[i]));
    }
    return Run(hidden, scanners, count);
}
