// GtkFileChooserNative (a portal dialog where the desktop offers one), kept
// alive until its response; the open ones are listed so shutdown can cancel them.
#include "hosts/gtk/file_chooser.hpp"

#include <algorithm>
#include <vector>

namespace fenrow::gtk {
namespace {

// One dialog on screen: dialog holds the reference from gtk_file_chooser_native_new, which finish
// releases, and answer is called once when it closes.
struct OpenDialog {
    GtkFileChooserNative* dialog;
    FileChoice answer;
};

// Dialogs on screen; GTK thread only.
std::vector<OpenDialog*>& openDialogs() {
    static std::vector<OpenDialog*> dialogs;
    return dialogs;
}

// Closes the dialog and gives its answer, once.
void finish(OpenDialog* open, std::optional<std::string> path) {
    auto& dialogs = openDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), open), dialogs.end());
    // Disconnected before the destroy, so no further response can reach this record once it is
    // deleted.
    g_signal_handlers_disconnect_by_data(open->dialog, open);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open->dialog));
    g_object_unref(open->dialog);
    // The callback is moved out before the record is deleted and is called last, so it may open
    // another dialog without touching freed memory.
    FileChoice answer = std::move(open->answer);
    delete open;
    answer(std::move(path));
}

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
    std::optional<std::string> path;
    // Any other response, such as cancelling, leaves path empty, so the answer is nothing; a null
    // filename gives nothing as well.
    if (response == GTK_RESPONSE_ACCEPT) {
        if (char* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = chosen;
            g_free(chosen);
        }
    }
    finish(static_cast<OpenDialog*>(data), std::move(path));
}

// "*.db" or "*.png;*.jpg" into one GTK filter.
void addFilter(GtkFileChooser* chooser, const FileDialogOptions& options) {
    if (options.filterPattern.empty()) return;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, options.filterName.empty() ? options.filterPattern.c_str()
                                                                : options.filterName.c_str());
    std::string patterns = options.filterPattern;
    std::size_t start = 0;
    // The <= handles the piece after the last ';': "*.png; *.jpg" gives "*.png", then " *.jpg"
    // trimmed to "*.jpg". Empty pieces, as from ";;" or a trailing ';', are skipped.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        pattern.erase(0, pattern.find_first_not_of(' '));
        // An all-space piece is already empty here; find_last_not_of then gives npos, and npos + 1
        // wraps to 0.
        pattern.erase(pattern.find_last_not_of(' ') + 1);
        if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern.c_str());
        start = end + 1;
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
}

}  // namespace

void showFileDialog(GtkWindow* parent, bool save, const FileDialogOptions& options, FileChoice answer) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        options.title.c_str(), parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        save ? "_Save" : "_Open", "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // Only local files can be picked, so the path from gtk_file_chooser_get_filename names a local
    // file.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!options.proposedName.empty()) gtk_file_chooser_set_current_name(chooser, options.proposedName.c_str());
    }
    addFilter(chooser, options);

    // Listed before it is shown, so cancelOpenFileDialogs can reach it while it is up; the same
    // pointer is the signal's data, which finish disconnects by.
    auto* open = new OpenDialog{dialog, std::move(answer)};
    openDialogs().push_back(open);
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), open);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// finish removes the record it is given from the list, so taking the back each time empties it,
// answering each caller with nothing.
void cancelOpenFileDialogs() {
    while (!openDialogs().empty()) finish(openDialogs().back(), std::nullopt);
}

}  // namespace fenrow::gtk
