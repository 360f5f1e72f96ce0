// file_directives.cpp: the pre-read of the declarations, and the file
// names the grammar chooses.
#include "file_directives.h"

#include "grammar.h"
#include "reader.h"

#include <memory>

namespace marten {

bool can_read_ahead(std::FILE *in) {
    // On a pipe ftell returns -1, which ends the test before any seek; otherwise the seek goes to
    // the current offset, so the position stays put.
    const long start = std::ftell(in);
    return start >= 0 && std::fseek(in, start, SEEK_SET) == 0;
}

bool read_declarations_ahead(std::FILE *in, const Settings &settings, Declarations &out) {
    if (!can_read_ahead(in))
        return false;
    const long start = std::ftell(in);
    bool read = false;
    {
        const Capacities caps = settings.large ? Capacities::lifted() : Capacities::classic();
        auto grammar = std::make_unique<Grammar>(caps);
        // Errors go nowhere: the full reading meets them again and reports them.
        std::FILE *quiet_err = std::fopen("/dev/null", "w");
        if (quiet_err) {
            Diagnostics quiet(settings.input_name, quiet_err);
            try {
                read = read_without_output(in, ReadExtent::declarations, quiet, *grammar);
                // Copied even when the reader returns false, so callers must check the result
                // before using out; a RunFailure skips this line.
                out = grammar->declarations;
            } catch (const RunFailure &) {
                read = false;
            }
            std::fclose(quiet_err);
        }
    }
    // A successful fseek drops only the end-of-file mark, so a leftover error mark would otherwise
    // carry into the full reading.
    std::clearerr(in);
    // The seek stands first so that the input is rewound even when read is false.
    return std::fseek(in, start, SEEK_SET) == 0 && read;
}

void apply_file_directives(Settings &settings, std::FILE *in) {
    Declarations d;
    if (!read_declarations_ahead(in, settings, d))
        return;
    settings.file_directives_applied = true;
    // Must precede the prefix test: taking the output name here changes output_mode, so a file
    // prefix in the same grammar is then ignored.
    if (settings.output_mode == kNameNone && !d.output_file.empty()) {
        settings.output_mode = kNameGiven;
        settings.output_name = d.output_file;
    }
    if (settings.output_mode == kNameNone && settings.file_prefix.empty())
        settings.file_prefix = d.file_prefix;
    if (settings.header_mode == kNameNone && d.header) {
        settings.header_mode = d.header_file.empty() ? kNameBesideOutput : kNameGiven;
        settings.header_name = d.header_file;
    }
    if (settings.listing_mode == kNameNone && d.verbose)
        settings.listing_mode = kNameBesideOutput;
}

} // namespace marten
