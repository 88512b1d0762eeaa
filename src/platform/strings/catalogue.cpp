/*
 * Reads a gettext PO file into entries that are looked up by context and id. While libgettextpo
 * parses, its callbacks append to the caller's problem list through a thread-local report that
 * lives on the stack of Catalogue::read. One report above warning level rejects the whole file;
 * warnings alone do not. After a good parse the header gives the language and plural rule, and the
 * messages are copied out before the library's data is freed.
 */
#include "platform/strings/catalogue.h"

#include <csetjmp>
#include <cstdlib>
#include <system_error>

#include <gettext-po.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pp {

namespace {

// libgettextpo reports through plain function pointers with no user argument, so the
// problems of the one read in progress go through this pointer (set only inside read()).
struct ReadReport {
    std::vector<std::string>* problems = nullptr;
    std::string file;
    // Counts reports above warning level; read() returns no catalogue unless this stays 0.
    int errors = 0;
    std::jmp_buf abort;
};
thread_local ReadReport* tlsReport = nullptr;

void note(int severity, const char* filename, std::size_t line, const char* text) {
    ReadReport& r = *tlsReport;
    std::string where = filename ? filename : r.file;
    // The library passes -1, here the largest size_t, when it has no line number.
    if (line != std::size_t(-1)) where += ":" + std::to_string(line);
    std::string what = text ? text : "";
    while (!what.empty() && (what.back() == '\n' || what.back() == ' '))
        what.pop_back();
    for (auto& c : what)
        if (c == '\n') c = ' ';
    if (severity == PO_SEVERITY_WARNING) {
        r.problems->push_back(where + ": warning: " + what);
    } else {
        r.problems->push_back(where + ": " + what);
        ++r.errors;
    }
}

// The jump skips destructors, so it is made here, after note() has returned and released its
// strings, and this function holds no such objects itself.
void onError(int severity, po_message_t, const char* filename, std::size_t line, std::size_t, int,
             const char* text) {
    note(severity, filename, line, text);
    // the library's contract: a fatal report does not return
    if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(tlsReport->abort, 1);
}

// Reports one problem that concerns two places, such as a duplicate definition. The second place
// is noted as a warning, so it adds a line to the list but not to the error count.
void onError2(int severity, po_message_t, const char* file1, std::size_t line1, std::size_t, int,
              const char* text1, po_message_t, const char* file2, std::size_t line2, std::size_t,
              int, const char* text2) {
    note(severity == PO_SEVERITY_FATAL_ERROR ? PO_SEVERITY_ERROR : severity, file1, line1, text1);
    note(PO_SEVERITY_WARNING, file2, line2, text2);
    --tlsReport->errors; // the second half is the same problem
    ++tlsReport->errors;
    if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(tlsReport->abort, 1);
}

std::string copyOf(const char* s) {
    return s ? std::string(s) : std::string();
}

// True if some line of the comment block starts with the word after leading spaces. For "note\n
// untranslatable: name" the first line fails, start moves to 5, and the second matches once its
// two spaces are dropped. Null counts as no comments.
bool marksUntranslatable(const char* comments) {
    std::string_view c = comments ? comments : "";
    for (std::size_t start = 0; start < c.size();) {
        auto end = c.find('\n', start);
        if (end == std::string_view::npos) end = c.size();
        std::string_view line = c.substr(start, end - start);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (line.substr(0, 14) == "untranslatable") return true;
        start = end + 1;
    }
    return false;
}

} // namespace

// A plural entry needs all its forms: one empty form makes the whole entry untranslated.
bool CatalogueEntry::translated() const {
    if (fuzzy || forms.empty()) return false;
    for (const auto& f : forms)
        if (f.empty()) return false;
    return true;
}

// Returns nothing if the file is missing, reports an error or has a bad plural rule, with the
// reason added to problems. Existing items in problems are kept.
std::optional<Catalogue> Catalogue::read(const std::filesystem::path& file,
                                         std::vector<std::string>& problems) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        problems.push_back(file.string() + ": no such catalogue");
        return std::nullopt;
    }
    ReadReport report;
    report.problems = &problems;
    report.file = file.string();
    tlsReport = &report;
    const po_xerror_handler handler{onError, onError2};
    po_file_t po = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    // the library keeps a few small strings for good (its lexer's file name, the joined
    // comments it hands out): not ours to free, so not reported
    __lsan::ScopedDisabler libraryKeeps;
#endif
    // a fatal report jumps back here (the partly read file is lost with it)
    if (setjmp(report.abort) == 0) po = po_file_read(report.file.c_str(), &handler);
    tlsReport = nullptr;
    // The library can return a file even after reporting errors, so both are checked and the file
    // is still freed.
    if (!po || report.errors > 0) {
        if (po) po_file_free(po);
        // Added only when no error was recorded, so that a failure always leaves the caller a
        // reason.
        if (report.errors == 0) problems.push_back(report.file + ": could not be read");
        return std::nullopt;
    }

    Catalogue out;
    bool good = true;
    // the header comes as a copy of ours to free (despite its const)
    if (char* header = const_cast<char*>(po_file_domain_header(po, nullptr))) {
        if (char* language = po_header_field(header, "Language")) {
            out.language_ = language;
            std::free(language);
        }
        // Null when the header has no such field; plural_ then keeps its default, as it does for a
        // template.
        char* forms = po_header_field(header, "Plural-Forms");
        // a template's header holds the placeholder gettext writes there, not a rule
        if (forms && std::string_view(forms).find("nplurals=INTEGER") != std::string_view::npos) {
            std::free(forms);
            forms = nullptr;
        }
        if (forms) {
            std::string why;
            if (auto parsed = PluralForms::parse(forms, &why))
                out.plural_ = *parsed;
            else {
                problems.push_back(report.file + ": Plural-Forms: " + why);
                // Only marks the failure, because the iterator and the file must still be freed
                // below.
                good = false;
            }
            std::free(forms);
        }
        std::free(header);
    }
    po_message_iterator_t it = po_message_iterator(po, nullptr);
    while (po_message_t m = po_next_message(it)) {
        if (po_message_is_obsolete(m)) continue;
        CatalogueEntry e;
        e.id = copyOf(po_message_msgid(m));
        if (e.id.empty()) continue; // the header
        e.context = copyOf(po_message_msgctxt(m));
        e.idPlural = copyOf(po_message_msgid_plural(m));
        if (e.idPlural.empty()) {
            e.forms.push_back(copyOf(po_message_msgstr(m)));
        } else {
            // The library returns null past the last form, which ends the loop.
            for (int i = 0; const char* s = po_message_msgstr_plural(m, i); ++i)
                e.forms.push_back(s);
        }
        e.fuzzy = po_message_is_fuzzy(m) != 0;
        e.untranslatable = marksUntranslatable(po_message_extracted_comments(m)) ||
                           marksUntranslatable(po_message_comments(m));
        const auto key = std::make_pair(e.context, e.id);
        // The index stores the position the entry is about to take, so the first gets 0. A
        // repeated context and id is dropped before the push, so the first one wins and positions
        // stay in step.
        if (!out.index_.emplace(key, out.entries_.size()).second) continue;
        out.entries_.push_back(std::move(e));
    }
    po_message_iterator_free(it);
    po_file_free(po);
    if (!good) return std::nullopt;
    return out;
}

// The pointer refers into entries_, so it is valid only while this catalogue keeps them. Null
// means no such pair.
const CatalogueEntry* Catalogue::find(std::string_view context, std::string_view id) const {
    auto it = index_.find(std::make_pair(std::string(context), std::string(id)));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

} // namespace pp
