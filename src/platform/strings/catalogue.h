// One language's catalogue of interface texts: a GNU gettext PO file read with
// libgettextpo (no parser of ours), its entries by context and English id, and the plural
// rule of its header. Read once; the Strings service owns the catalogues it loads.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/strings/plural_forms.h"

namespace pp {

struct CatalogueEntry {
    std::string context;            // msgctxt; "" = none
    std::string id;                 // msgid: the English text
    std::string idPlural;           // msgid_plural; "" = a text without plural forms
    std::vector<std::string> forms; // msgstr, or msgstr[0..]: "" = not translated yet
    bool fuzzy = false;             // a translator's draft: not shown
    bool untranslatable = false;    // a "#. untranslatable" comment: the English stays

    /// The entry can be shown: translated in every form and not a draft.
    bool translated() const;
};

class Catalogue {
public:
    /// Reads a PO file. Nothing when it cannot be read or has an error: each problem goes
    /// to `problems` as "FILE:LINE: what" (warnings of the library too, marked so).
    static std::optional<Catalogue> read(const std::filesystem::path& file,
                                         std::vector<std::string>& problems);

    /// The entry of a context and English id, or nullptr.
    const CatalogueEntry* find(std::string_view context, std::string_view id) const;
    const std::vector<CatalogueEntry>& entries() const { return entries_; }

    const PluralForms& plural() const { return plural_; }
    /// The header's Language ("ja", "zh_CN"); "" when it gives none.
    const std::string& language() const { return language_; }

private:
    std::vector<CatalogueEntry> entries_;
    std::map<std::pair<std::string, std::string>, std::size_t, std::less<>> index_;
    PluralForms plural_;
    std::string language_;
};

} // namespace pp
