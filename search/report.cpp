/*
 * Turns one SearchReport into the text shown for it, written into a buffer the caller supplies.
 * format_report wraps the buffer in a Text and picks the layout by the report's kind. Root lines
 * and closing statistics go to helpers, and every piece passes through add, which appends at the
 * shared write position. Text that does not fit is cut off, and the result stays null-terminated.
 */
#include "search/report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "board/notation.h"

namespace {

// The text so far in a caller's buffer.
struct Text {
    char* buffer;
    size_t size;
    // Characters written, without the terminating null; add keeps it at size - 1 or below.
    size_t used;
};

// The one place the search's text is formatted: every format is one of the literals below, and outside text
// only ever travels as an argument.
__attribute__((format(printf, 2, 3))) void add(Text* out, const char* format, ...) {
    if (out->used + 1 >= out->size) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out->buffer + out->used, out->size - out->used, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so a cut must be clamped. With
    // size 16 and used 10, a 9-character piece stores 5 and used becomes 15, not 19; later calls
    // then return at the top.
    if (n > 0) out->used = std::min(out->size - 1, out->used + size_t(n));
}

// A zero divisor, as when no time has elapsed or nothing was cut off, prints as 0 instead of inf
// or nan.
double ratio(double a, double b) { return b != 0 ? a / b : 0.0; }

// uint64_t may be a different type from long long, and a variadic %lld needs exactly the latter.
long long whole(uint64_t n) { return static_cast<long long>(n); }

void add_root_line(Text* out, const SearchReport& r) {
    char text[MOVE_TEXT_SIZE];
    const int black = r.root_black;
    add(out, "   ");
    if (black) add(out, "%d. ... ", r.root_ply / 2 + 1);
    for (int j = 0; j < r.move_count; ++j) {
        // Numbers go before White's moves only. With Black to move at root_ply 5 the line opens
        // "3. ... ", j = 0 gets no number, and j = 1 gives (5 + 1 + 1) / 2 + 1 = 4.
        if ((j + black) % 2 == 0) add(out, "%d. ", (r.root_ply + black + j) / 2 + 1);
        add(out, "%-5s ", move_to_san(r.moves[j], nullptr, text));
    }
    if (r.from_table) add(out, "<H>");
    add(out, "\n");
}

void add_statistics(Text* out, const SearchStatistics& s, int64_t elapsed_us) {
    add(out,
        "%lld nodes visited (%lld [%.2f%%] in transposition table), %g nodes/s\n"
        "%lld branches pruned (%.1f%% on first move)\n"
        "%lld positions evaluated (average branching ratio %.2f)\n",
        whole(s.move_count), whole(s.tt_hits), ratio(double(s.tt_hits) * 100.0, double(s.move_count)),
        ratio(double(s.move_count) * 1000000.0, double(elapsed_us)), whole(s.cutoff_count),
        ratio(double(s.first_move_cutoffs) * 100.0, double(s.cutoff_count)), whole(s.node_count),
        ratio(double(s.move_count), double(s.node_count)));
}

}  // namespace

void format_report(const SearchReport& r, char* buffer, size_t size) {
    // Without room for even the terminator, nothing may be written.
    if (size == 0) return;
    buffer[0] = 0;
    Text text_out{buffer, size, 0};
    Text* const out = &text_out;
    char text[MOVE_TEXT_SIZE];
    switch (r.kind) {
        case ReportKind::NO_ROOM: add(out, "No search: the game has reached its length limit\n"); break;
        case ReportKind::REPEATED: add(out, "Draw (position repeated 3 times)\n"); break;
        case ReportKind::FIFTY_MOVES: add(out, "Draw (50 moves without pawn move or capture)\n"); break;
        case ReportKind::TABLE_ENTRY: add(out, "Found TT entry, score %d\n", r.score); break;
        case ReportKind::FIRST_MOVE:
            // Same columns as an ITERATION line, with depth fixed at 1 and zeros for the values
            // not taken from the report.
            add(out, "[%2d] %+7.2f % 7.2f %8lld   (EBR = %5.2f)    %2d /%2d", 1, r.score / 100.0, r.seconds,
                whole(r.nodes), 0.0, 0, 0);
            add(out, "   %d. ", r.move_number);
            if (r.black_to_move) add(out, "... ");
            add(out, " %-6s", move_to_san(r.moves[0], r.root_moves, text));
            add(out, "\n");
            break;
        case ReportKind::BEST_CHANGE:
            add(out, "<%2d>   %s   % 7.2f %8lld %+7.2f ->%+7.2f  %2d /%2d", r.depth, r.mark, r.seconds, whole(r.nodes),
                r.old_score / 100.0, r.score / 100.0, r.pv_main, r.pv_qdepth);
            add_root_line(out, r);
            break;
        case ReportKind::ITERATION:
            add(out, "[%2d] %+7.2f % 7.2f %8lld   (EBR = %5.2f)    %2d /%2d", r.depth, r.score / 100.0, r.seconds,
                whole(r.nodes), r.ebr, r.pv_main, r.pv_qdepth);
            add_root_line(out, r);
            break;
        // Plies become moves of the mating side: 3 plies give 3 / 2 + 1 = mate in 2.
        case ReportKind::MATE_FOUND: add(out, "Mate in %d (%d ply)\n", r.distance / 2 + 1, r.distance); break;
        case ReportKind::BEST_MOVE:
            // moves[0] is read whatever move_count says, so it must be filled in; the loop below
            // prints it again as the start of the line.
            add(out, " --> %s %.2f\n", move_to_san(r.moves[0], r.root_moves, text), r.score / 100.0);
            add(out, "     ");
            for (int j = 0; j < r.move_count; ++j) add(out, "%s ", move_to_san(r.moves[j], nullptr, text));
            add(out, "\n");
            add_statistics(out, r.statistics, r.elapsed_us);
            break;
        case ReportKind::MOVE_PLAYED:
            add(out, " --> %s %.2f\n", move_to_san(r.moves[0], r.root_moves, text), r.score / 100.0);
            add(out, "     ");
            for (int j = 0; j < r.move_count; ++j) add(out, "%s ", move_to_san(r.moves[j], nullptr, text));
            add(out, "\n%lld nodes visited, %g nodes/s\n", whole(r.nodes),
                ratio(double(r.nodes) * 1000000.0, double(r.elapsed_us)));
            break;
        case ReportKind::WILL_REPEAT:
            add(out, "Draw (position will repeat for the third time after %s)\n",
                move_to_san(r.moves[0], r.root_moves, text));
            break;
    }
}
