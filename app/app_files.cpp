// How files reach the user on this host, exports saved through the native
// save dialog, and the plan's dates that spreadsheets and calendars need.
#include "app/app.hpp"
#include "app/shell.hpp"
#include "negotiations/attachments.hpp"
#include "util/log.hpp"

namespace fenrow {
namespace {

// One entry for each kind of file that may be exported: the extension the file name must end with,
// and the title, filter label and filter pattern handed to the native save dialog.
struct ExportKind {
    std::string_view extension;
    const char* title;
    const char* filterName;
    const char* filterPattern;
};

constexpr ExportKind kExportKinds[] = {
    {".csv", "Export Spreadsheet", "CSV Spreadsheet (*.csv)", "*.csv"},
    {".ics", "Export Calendar", "iCalendar File (*.ics)", "*.ics"},
};

// Gives the first kind whose extension ends the name and has at least one character before it, so
// ".csv" alone matches nothing; any other name gives nullptr.
const ExportKind* exportKindOf(std::string_view fileName) {
    for (const ExportKind& kind : kExportKinds) {
        if (fileName.size() > kind.extension.size() && fileName.ends_with(kind.extension)) return &kind;
    }
    return nullptr;
}

}  // namespace

// Answers "browser" only when a shell is attached and says files go through the browser; with no
// shell attached it answers "dialogs".
std::string App::GetFileHandling() {
    Shell* shell = shell_.load();
    return shell && shell->filesThroughBrowser() ? "browser" : "dialogs";
}

// Drops the matched extension and cleans what is left, so "May.csv" suggests "May.csv", and a base
// that cleans to nothing suggests "fenrow.csv".
Result<std::string> App::SaveExportFile(std::string fileName, std::string text) {
    const ExportKind* kind = exportKindOf(fileName);
    if (!kind) return fail("only spreadsheets (.csv) and calendars (.ics) are exported");
    std::string base = safeFileBase(fileName.substr(0, fileName.size() - kind->extension.size()));
    Shell* shell = shell_.load();
    // With no shell, or when the dialog is cancelled or gives an empty path, the answer is an
    // empty string rather than an error.
    if (!shell) return std::string();
    FileDialogOptions options{kind->title, (base.empty() ? "fenrow" : base) + std::string(kind->extension),
                              kind->filterName, kind->filterPattern};
    auto chosen = shell->saveFileDialog(options);
    if (!chosen || chosen->empty()) return std::string();
    if (auto written = writeSavedCopy(*chosen, std::vector<std::uint8_t>(text.begin(), text.end())); !written) {
        logf("SaveExportFile: {}", written.error());
        return fail(written.error());
    }
    return *chosen;
}

std::vector<PlanItemDate> App::GetPlanItemDates() {
    return withDatabase([](Connection& db) { return planItemDates(db); },
                        [] { return std::vector<PlanItemDate>(); });
}

}  // namespace fenrow
